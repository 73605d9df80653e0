#include "lookup/PollPlayer.h"

#include "core/MainState.h"
#include "core/Services.h"
#include "lookup/StartLookup.h"
#include "players/MprisReader.h"
#include "players/PlayerReaders.h"
#include "web/Browser.h"

namespace {

// A window reader knows nothing of the track beyond its key.
void ReadWindowPlayer(MainState& state, const QString& songKey) {
  state.Label2 = songKey;
  state.PlayingTrack = {};
}

// The MPRIS reader also tells the album and the length, kept for the key it read.
void ReadMprisPlayer(MainState& state, MprisBus& bus) {
  const MprisSong song = ReadMprisSong(bus);
  state.Label2 = song.SongKey;
  state.PlayingTrack = {};
  if (song.SongKey != QLatin1StringView(kWindowNotFound))
    state.PlayingTrack = {song.SongKey, song.Album, song.LengthMicroseconds};
}

// Each checked player overwrites the label in turn, so with several checked the
// last one in this order wins; with none checked the label keeps its text.
void ReadCheckedPlayer(MainState& state, Services& services) {
  if (state.menuwinamp.Checked) ReadWindowPlayer(state, ReadWinampSong(services.windows));
  if (state.menuwmp.Checked) ReadWindowPlayer(state, ReadWmpSong(services.windows));
  if (state.menuxmplay.Checked) ReadWindowPlayer(state, ReadXMPlaySong(services.windows));
  if (state.menumpris.Checked) ReadMprisPlayer(state, services.mpris);
}

bool NeedsLookup(const MainState& state) {
  return state.Label2 != QLatin1StringView(kWindowNotFound) && state.Label2 != state.parsa.Tag &&
         state.Label2 != state.SongBeforeSearch;
}

}  // namespace

void PollPlayer(MainState& state, Services& services) {
  state.Timer1.Enabled = false;
  if (!services.webgoogle.Busy()) {
    ReadCheckedPlayer(state, services);
    if (NeedsLookup(state)) {
      const QString songKey = state.Label2;  // a copy: the lookup changes the state it is given
      StartLookup(state, services, songKey, false);
    }
  }
  state.Timer1.Enabled = true;
}

void Timer1_Timer(MainState& state, Services& services) { PollPlayer(state, services); }
