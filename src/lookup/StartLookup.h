#pragma once
#include "lookup/MusicLyricsLookup.h"
#include "sources/LrclibRequest.h"

#include <QString>

struct MainState;
struct Services;

enum class LookupOutcome { FromStore, FromMusic, SearchSent, NothingDone };

// "http://" + host + "/pda?hl=en&num=20&q=allintitle:", the host from the
// setting "SearchHost"; without that setting "https://" and the built-in
// default host.
QString SearchUrlPrefix(const Services& services);

// The key without any " -", with " lyrics" appended.
QString SearchText(const QString& songKey);

// Shows the stored lyrics of the song, else those that the music the MPRIS
// player plays holds, when it plays this song (told in `music` when given),
// or in online mode asks for them: LRCLIB
// when "Use LRCLIB" is on, else the web search, SearchUrlPrefix followed by the
// search text, percent-encoded as one query value. Either request counts as
// SearchSent with the same immediate effects. A stored file that cannot be read
// is reported in the view instead (NothingDone, caption and extraction status as they were).
LookupOutcome StartLookup(MainState& state,
                          Services& services,
                          const QString& songKey,
                          bool fromDialog,
                          MusicLyricsShown* music = nullptr);

// Sends the web search for the song: extractionStatus Pending, the results page asked
// for, currentSongKey the key, the wait pointer. Drops a pending LRCLIB request.
void SendWebSearch(MainState& state, Services& services, const QString& songKey);

// The LRCLIB request for the song: the base address from the setting
// "LrclibAddress" (read each time, never written), else the public service;
// the artist and title, the album and the length as the player reported them,
// only while this key is the song it plays.
LrclibQuery LrclibQueryFor(const MainState& state, const Services& services, const QString& songKey);
