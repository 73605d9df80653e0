/*
 * Writes synced lyrics for a song that already has a lyrics file. False means either no such file,
 * which shows nothing, or a failed write, which is shown.
 */
#include "lookup/FoundLyricsStore.h"

#include "core/MessageBox.h"
#include "core/Services.h"
#include "store/LyricsStore.h"
#include "store/SyncedLyricsFile.h"

bool StoreSyncedLyrics(Services& services, const QString& songKey, const QString& lrcText) {
  const std::optional<QString> lyricsFile = services.store.FindLyricsFile(songKey);
  if (!lyricsFile) return false;
  if (const std::optional<StoreFailure> failure = WriteSyncedLyrics(*lyricsFile, lrcText)) {
    services.messages.ShowSaveFailure(*failure);
    return false;
  }
  return true;
}
