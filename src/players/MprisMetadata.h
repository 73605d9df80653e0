#pragma once
// The song that a player's metadata names, in the shapes real players send it:
// tagged files, untagged files, internet radio, and browsers' page titles.
#include "players/MprisBus.h"
#include "players/PlayerReaders.h"

#include <QString>

// The MPRIS reader's answer: the song key, or kWindowNotFound, and what the
// chosen player says of its track beyond it.
struct MprisSong {
  QString SongKey = QString::fromLatin1(kWindowNotFound);
  QString BusName;  // the chosen player's name; "" when none plays
  // The song key's two halves; either may be "" when the key is kWindowNotFound.
  QString Artist;
  QString Title;
  QString Album;
  // 0 when the player does not say, and for a radio stream, whose length is
  // not the song's.
  qint64 LengthMicroseconds = 0;
  QString Url;
  QString LyricsText;  // what the player publishes as the track's lyrics
};

// The song that the player's metadata names: "artist - title" when it names
// both, else kWindowNotFound. Artists and titles are trimmed, with every run of
// white space and control characters made one space.
MprisSong MprisSongOf(const MprisPlayer& player);
