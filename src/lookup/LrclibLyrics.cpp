/*
 * Takes an LRCLIB answer while its lookup is still pending, then either shows and stores the
 * lyrics or passes the song to the web search. Setting the status to Found makes a second answer
 * for the song be ignored.
 */
#include "lookup/LrclibLyrics.h"

#include "core/MainState.h"
#include "core/MessageBox.h"
#include "core/ProperCase.h"
#include "core/Services.h"
#include "lookup/FoundLyricsStore.h"
#include "lookup/StartLookup.h"
#include "sources/LrclibLookup.h"
#include "store/LyricsStore.h"

LrclibEnd OnLrclibAnswer(MainState& state, Services& services, const LrclibAnswer& answer) {
  // Waiting for this answer means: this song is current and nothing has set
  // the status since its request cleared it.
  if (answer.songKey != state.currentSongKey || state.extractionStatus != ExtractionStatus::Pending)
    return LrclibEnd::Ignored;
  if (answer.outcome != LrclibAnswer::Outcome::Found) {
    SendWebSearch(state, services, answer.songKey);
    return LrclibEnd::WebSearchSent;
  }

  const LrclibTrack& track = answer.track;
  state.lyricsView.text = LrclibViewText(track);
  state.extractionStatus = ExtractionStatus::Found;
  state.caption = ProperCase(state.currentSongKey);
  bool synced = false;
  // The plain lyrics go first, because StoreSyncedLyrics needs their file to exist. A failed save
  // leaves the lyrics on view and still ends as Shown.
  if (const std::optional<StoreFailure> failure =
          services.store.Save(state.currentSongKey, state.lyricsView.text))
    services.messages.ShowSaveFailure(*failure);
  else if (!track.instrumental && !track.syncedLyrics.trimmed().isEmpty())
    synced = StoreSyncedLyrics(services, state.currentSongKey, track.syncedLyrics);
  state.lyricsView.pointer = PointerShape::Default;
  state.nextResultItem.enabled = true;
  // With this key set, OnNextResultClicked sends a web search instead of walking the result list.
  state.lrclibSongKey = state.currentSongKey;
  return synced ? LrclibEnd::ShownAndSynced : LrclibEnd::Shown;
}
