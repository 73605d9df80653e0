#pragma once
// One song's lookup in LRCLIB, blocking: /get first, /search on its 404.

#include "sources/LrclibRequest.h"
#include "sources/LrclibTrack.h"
#include "web/CancelToken.h"
#include "web/Downloader.h"

#include <QString>

struct LrclibAnswer {
  enum class Outcome {
    Found,     // `track` holds this song's lyrics, or says it is instrumental
    NotFound,  // the database answered, but with nothing that counts as this song
    Failed,    // no usable answer: network error, time-out, an HTTP error status
  };
  QString songKey;
  Outcome outcome = Outcome::Failed;
  LrclibTrack track;  // when Found
  QString address;    // the last request made
  QString reason;     // why nothing was found, for people
};

// The limits of every request to the database: it answers small JSON quickly,
// or not at all.
DownloadLimits LrclibDownloadLimits();

// "Lrclib-Client: Cantavo <version> (<project address>)", the header that
// names us to the database; without the address when the project has no web
// address of its own.
QByteArray LrclibClientHeader();

// Asks the database for the song of `query`. A song with artist and title (the
// query's own, else the key's two halves) goes to /get (the database's own
// matching), and on its 404 to /search, whose first result naming both our
// artist and our title counts; a key without " - " goes to /search?q=. Any answer that is not the JSON
// expected is NotFound; nothing here throws.
LrclibAnswer LookUpLrclib(const Downloader& downloader,
                          const LrclibQuery& query,
                          const CancelToken* cancel = nullptr);
