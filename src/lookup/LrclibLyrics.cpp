#include "lookup/LrclibLyrics.h"

#include "core/MainState.h"
#include "core/MessageBox.h"
#include "core/ProperCase.h"
#include "core/Services.h"
#include "lookup/StartLookup.h"
#include "sources/LrclibLookup.h"
#include "store/LyricsStore.h"
#include "store/SyncedLyricsFile.h"

namespace {
using namespace Qt::Literals::StringLiterals;

// The synced lyrics beside the song's lyrics file, once that one is stored.
bool StoreSyncedLyrics(Services& services, const QString& songKey, const QString& lrcText) {
  const std::optional<QString> lyricsFile = services.store.FindLyricsFile(songKey);
  if (!lyricsFile) return false;
  if (const std::optional<StoreFailure> failure = WriteSyncedLyrics(*lyricsFile, lrcText)) {
    services.messages.ShowSaveFailure(*failure);
    return false;
  }
  return true;
}

}  // namespace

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
  if (const std::optional<StoreFailure> failure =
          services.store.Save(state.currentSongKey, state.lyricsView.text))
    services.messages.ShowSaveFailure(*failure);
  else if (!track.instrumental && !track.syncedLyrics.trimmed().isEmpty())
    synced = StoreSyncedLyrics(services, state.currentSongKey, track.syncedLyrics);
  state.lyricsView.pointer = PointerShape::Default;
  state.nextResultItem.enabled = true;
  state.lrclibSongKey = state.currentSongKey;
  return synced ? LrclibEnd::ShownAndSynced : LrclibEnd::Shown;
}
