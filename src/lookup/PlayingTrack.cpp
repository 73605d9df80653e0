/*
 * Turns the reader's song into the details kept, with the kWindowNotFound key giving empty
 * details.
 */
#include "lookup/PlayingTrack.h"

#include "core/MainState.h"
#include "players/MprisMetadata.h"

PlayingTrackDetails PlayingTrackOf(const MprisSong& song) {
  if (song.SongKey == QLatin1StringView(kWindowNotFound)) return {};
  return {song.SongKey, song.Album, song.LengthMicroseconds, song.Artist,
          song.Title,   song.Url,   song.LyricsText};
}
