#include "lookup/PollPlayer.h"

#include "core/MainState.h"
#include "core/Services.h"
#include "lookup/StartLookup.h"
#include "web/Browser.h"
#include "players/PlayerReaders.h"

namespace {

// Each checked player overwrites the label in turn, so with several checked the
// last one in this order wins; with none checked the label keeps its text.
void ReadCheckedPlayer(MainState& state, WindowTitles& windows) {
  if (state.menuwinamp.Checked) state.Label2 = ReadWinampSong(windows);
  if (state.menuwmp.Checked) state.Label2 = ReadWmpSong(windows);
  if (state.menuxmplay.Checked) state.Label2 = ReadXMPlaySong(windows);
}

bool NeedsLookup(const MainState& state) {
  return state.Label2 != QLatin1StringView(kWindowNotFound) && state.Label2 != state.parsa.Tag &&
         state.Label2 != state.SongBeforeSearch;
}

}  // namespace

void PollPlayer(MainState& state, Services& services) {
  state.Timer1.Enabled = false;
  if (!services.webgoogle.Busy()) {
    ReadCheckedPlayer(state, services.windows);
    if (NeedsLookup(state)) {
      const QString songKey = state.Label2;  // a copy: the lookup changes the state it is given
      StartLookup(state, services, songKey, false);
    }
  }
  state.Timer1.Enabled = true;
}

void Timer1_Timer(MainState& state, Services& services) { PollPlayer(state, services); }
