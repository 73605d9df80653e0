/*
 * Finds lyrics in the track being played and shows them, updating the state before anything is
 * stored, so a failed save still leaves them on view.
 */
#include "lookup/MusicLyricsLookup.h"

#include "core/MainState.h"
#include "core/MessageBox.h"
#include "core/ProperCase.h"
#include "core/Services.h"
#include "lookup/FoundLyricsStore.h"
#include "store/LyricsStore.h"

// The details kept may belong to another song, or be empty after a window reader ran, hence the
// check of the key.
std::optional<MusicLyrics> PlayingMusicLyrics(const MainState& state, const QString& songKey) {
  if (state.playingTrack.songKey != songKey) return std::nullopt;
  return FindMusicLyrics(state.playingTrack.lyricsText, state.playingTrack.url);
}

MusicLyricsShown ShowMusicLyrics(MainState& state,
                                 Services& services,
                                 const QString& songKey,
                                 const MusicLyrics& lyrics) {
  MusicLyricsShown shown{lyrics.origin, lyrics.source, false};
  state.lyricsView.text = MusicLyricsViewText(lyrics);
  state.extractionStatus = ExtractionStatus::Found;
  state.currentSongKey = songKey;
  state.caption = ProperCase(songKey);
  state.lyricsView.pointer = PointerShape::Default;
  if (const std::optional<StoreFailure> failure = services.store.Save(songKey, state.lyricsView.text)) {
    services.messages.ShowSaveFailure(*failure);
    return shown;
  }
  // Reached only after a successful save, since the synced lyrics are stored by way of the song's
  // lyrics file.
  shown.syncedStored = !lyrics.synced.isEmpty() && StoreSyncedLyrics(services, songKey, lyrics.synced);
  return shown;
}
