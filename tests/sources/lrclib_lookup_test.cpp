// The order of LRCLIB's two lookups and what each answer means, over a
// downloader that serves canned answers by address.
#include "sources/LrclibLookup.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

namespace {
using namespace Qt::Literals::StringLiterals;
using Outcome = LrclibAnswer::Outcome;

// The base has no trailing slash here, and the lookup still has to join it to the path with
// exactly one.
const QString kBase = u"http://lrclib.test/api"_s;
// The canned downloader matches whole addresses, so these two strings fix the encoding and the
// order of parameters: artist first for /get, title first for /search. A request that differs in
// one character finds no answer.
const QString kGet = kBase + u"/get?artist_name=Marrow%20Bay&track_name=Tidal%20Clock"_s;
const QString kSearch = kBase + u"/search?track_name=Tidal%20Clock&artist_name=Marrow%20Bay"_s;

const QByteArray kTrack =
    R"j({"trackName":"Tidal Clock","artistName":"Marrow Bay","plainLyrics":"from get","syncedLyrics":null})j";
const QByteArray kNoLyrics = R"j({"trackName":"Tidal Clock","artistName":"Marrow Bay","plainLyrics":null})j";
const QByteArray kNotFound =
    R"j({"statusCode":404,"name":"TrackNotFound","message":"Failed to find specified track"})j";
// The first entry has lyrics but its title is not the key's, so taking it would show up as "live".
// The second differs from the key in letter case only and is the one to take.
const QByteArray kResults =
    R"j([{"trackName":"Tidal Clock (Live)","artistName":"Marrow Bay","plainLyrics":"live"},)j"
    R"j({"trackName":"tidal clock","artistName":"MARROW BAY","plainLyrics":"from search"}])j";
const QByteArray kNearMisses =
    R"j([{"trackName":"Tidal Clock","artistName":"Marrow","plainLyrics":"other"}])j";

// Status 0 stands for a connection that was never made; 1 to 399 count as ok. Answer(404, body)
// therefore has ok false and the error "HTTP status 404", yet keeps its body.
DownloadResult Answer(long status, const QByteArray& body) {
  DownloadResult result;
  result.status = status;
  result.body = body;
  result.ok = status > 0 && status < 400;
  if (!result.ok) result.error = status ? u"HTTP status %1"_s.arg(status) : u"Connection refused"_s;
  return result;
}

class CannedDownloader : public Downloader {
public:
  DownloadResult Get(const QString& address, const CancelToken*) const override {
    asked.append(address);
    // An address nobody prepared gets the refused connection, so a stray request cannot pass for a
    // successful one.
    return answers.value(address, Answer(0, {}));
  }
  QHash<QString, DownloadResult> answers;
  // Get() is const in the interface, so the record of requests, kept in the order they were made,
  // has to be mutable.
  mutable QStringList asked;
};

TEST(LrclibLookup, AsksGetThenSearchOnlyOnItsNotFound) {
  struct Case {
    const char* name;
    DownloadResult get;
    std::optional<DownloadResult> search;  // nullopt: /search must not be asked
    Outcome outcome;
    QString lyrics;
  };
  // An answer of 200 from /get is final, even when it is malformed or has no lyrics: the outcome
  // is NotFound and no search follows. Of the failures, 404 leads on to /search, while 503, 429
  // and a refused connection end as Failed. The 404 with the body "not json" shows that the status
  // decides, not the text.
  const Case cases[] = {
      {"found by get", Answer(200, kTrack), std::nullopt, Outcome::Found, u"from get"_s},
      {"get's track has no lyrics", Answer(200, kNoLyrics), std::nullopt, Outcome::NotFound, {}},
      {"get answers malformed JSON", Answer(200, "{\"trackName\":"), std::nullopt, Outcome::NotFound, {}},
      {"get answers a list", Answer(200, kResults), std::nullopt, Outcome::NotFound, {}},
      {"get fails with 503", Answer(503, "busy"), std::nullopt, Outcome::Failed, {}},
      {"get fails with 429", Answer(429, "slow down"), std::nullopt, Outcome::Failed, {}},
      {"get cannot connect", Answer(0, {}), std::nullopt, Outcome::Failed, {}},
      {"found only by search", Answer(404, kNotFound), Answer(200, kResults), Outcome::Found,
       u"from search"_s},
      {"search has near misses only",
       Answer(404, kNotFound),
       Answer(200, kNearMisses),
       Outcome::NotFound,
       {}},
      {"search is empty", Answer(404, kNotFound), Answer(200, "[]"), Outcome::NotFound, {}},
      {"search answers malformed JSON", Answer(404, kNotFound), Answer(200, "[{"), Outcome::NotFound, {}},
      {"search answers an object", Answer(404, "not json"), Answer(200, kTrack), Outcome::NotFound, {}},
      {"search fails with 500", Answer(404, kNotFound), Answer(500, "oops"), Outcome::Failed, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CannedDownloader downloader;
    downloader.answers.insert(kGet, c.get);
    if (c.search) downloader.answers.insert(kSearch, *c.search);
    // The empty album and the length 0 mean unknown, which keeps both out of the address and lets
    // it equal kGet.
    const LrclibAnswer answer = LookUpLrclib(downloader, {kBase, u"Marrow Bay - Tidal Clock"_s, {}, 0});
    EXPECT_EQ(answer.songKey, u"Marrow Bay - Tidal Clock"_s);
    EXPECT_EQ(answer.outcome, c.outcome);
    EXPECT_EQ(answer.track.plainLyrics, c.lyrics);
    // Comparing the whole list catches a needless search as well as a missing one or a swapped
    // order.
    EXPECT_EQ(downloader.asked, (c.search ? QStringList{kGet, kSearch} : QStringList{kGet}));
    EXPECT_EQ(answer.address, downloader.asked.last());
  }
}

// With no " - " there is no artist and title to give /get, so one search on the whole text is all
// that is asked. The answer is then matched on artist and title joined: "MARROW BAY" and "tidal
// clock" read as the key, while the "(Live)" entry has a word too many.
TEST(LrclibLookup, AKeyWithoutSeparatorIsOneTextSearch) {
  CannedDownloader downloader;
  const QString search = kBase + u"/search?q=Marrow%20Bay%20Tidal%20Clock"_s;
  downloader.answers.insert(search, Answer(200, kResults));
  const LrclibAnswer answer = LookUpLrclib(downloader, {kBase, u"Marrow Bay Tidal Clock"_s, {}, 0});
  EXPECT_EQ(downloader.asked, QStringList{search});
  EXPECT_EQ(answer.outcome, Outcome::Found);
  EXPECT_EQ(answer.track.plainLyrics, u"from search"_s);
}

}  // namespace
