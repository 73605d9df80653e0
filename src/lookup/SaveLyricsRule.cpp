#include "lookup/SaveLyricsRule.h"

#include "core/MainState.h"
#include "lookup/ResultWalk.h"

void DecideSaveLyrics(MainState& state) {
  // The reports are looked for anywhere in the view: the user may have typed
  // around them, and they are still no lyrics to store.
  const QString& view = state.lyricsView.text;
  state.saveLyricsItem.enabled = !state.currentSongKey.isEmpty() && !view.contains(kNoSearchResultsOn) &&
                                 !view.contains(kNoLyricsFoundOn);
}
