#include "lookup/SaveLyrics.h"

#include "core/MainState.h"
#include "core/MessageBox.h"
#include "store/LyricsStore.h"

void OnSaveLyricsClicked(LyricsStore& store, const MainState& state, MessageBox& messages) {
  const QString songKey = state.currentSongKey;
  if (songKey.isEmpty()) return;
  // The text is the one the user chose to save. The box is modal, but the poll
  // or a result walk can still change the view while it is up, and that text
  // may be another song's.
  const QString text = state.lyricsView.text;
  const auto failure =
      store.Save(songKey, text, [&] { messages.Show(QStringLiteral("Saved as: ") + songKey); });
  if (failure)
    messages.Show(QStringLiteral("Could not save ") + songKey + QStringLiteral(": ") +
                  StoreFailureDescription(*failure));
}
