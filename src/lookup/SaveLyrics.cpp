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
  QString text = state.lyricsView.text;
  // The view holds a stored song's text with its file's final CR LF, which the
  // store adds again: a text that ends with one gets no other, so lyrics saved
  // unchanged leave their file as it was.
  if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
  const auto failure =
      store.Save(songKey, text, [&] { messages.Show(QStringLiteral("Saved as: ") + songKey); });
  if (failure)
    messages.Show(QStringLiteral("Could not save ") + songKey + QStringLiteral(": ") +
                  StoreFailureDescription(*failure));
}
