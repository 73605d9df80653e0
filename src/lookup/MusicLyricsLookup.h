#pragma once
// The lyrics the playing music holds, shown and stored as found lyrics are,
// so that the song is not read again.
#include "sources/MusicLyrics.h"

#include <QString>
#include <optional>

struct MainState;
struct Services;

// The music's lyrics when `songKey` is the song the MPRIS player plays.
std::optional<MusicLyrics> PlayingMusicLyrics(const MainState& state, const QString& songKey);

// Where the lyrics shown came from, and whether their synced form was stored.
struct MusicLyricsShown {
  MusicLyrics::Origin origin = MusicLyrics::Origin::Player;
  QString source;  // the file read; "" for the player's text
  bool syncedStored = false;
};

// The view shows the lyrics, extractionStatus Found, the caption the key in
// ProperCase, currentSongKey the key, the default pointer; they are stored
// (synced ones as KEY.lrc beside KEY.mll), a failure shown in a box.
MusicLyricsShown ShowMusicLyrics(MainState& state,
                                 Services& services,
                                 const QString& songKey,
                                 const MusicLyrics& lyrics);
