#include "lookup/PollPlayer.h"

#include "core/MainState.h"
#include "core/Services.h"
#include "lookup/PlayingTrack.h"
#include "lookup/StartLookup.h"
#include "players/MprisReader.h"
#include "players/PlayerReaders.h"
#include "web/Browser.h"

namespace {

// A window reader knows nothing of the track beyond its key.
void ReadWindowPlayer(MainState& state, const QString& songKey) {
  state.lastPlayerSong = songKey;
  state.playingTrack = {};
}

// The MPRIS reader also tells the artist, title, album and length, kept for the key it read.
void ReadMprisPlayer(MainState& state, MprisBus& bus) {
  const MprisSong song = ReadMprisSong(bus);
  state.lastPlayerSong = song.SongKey;
  state.playingTrack = PlayingTrackOf(song);
}

// Each checked player overwrites the label in turn, so with several checked the
// last one in this order wins; with none checked the label keeps its text.
void ReadCheckedPlayer(MainState& state, Services& services) {
  if (state.winampItem.checked) ReadWindowPlayer(state, ReadWinampSong(services.windows));
  if (state.wmpItem.checked) ReadWindowPlayer(state, ReadWmpSong(services.windows));
  if (state.xmplayItem.checked) ReadWindowPlayer(state, ReadXMPlaySong(services.windows));
  if (state.mprisItem.checked) ReadMprisPlayer(state, services.mpris);
}

bool NeedsLookup(const MainState& state) {
  return state.lastPlayerSong != QLatin1StringView(kWindowNotFound) &&
         state.lastPlayerSong != state.currentSongKey && state.lastPlayerSong != state.playerSongAtSearch;
}

}  // namespace

void PollPlayer(MainState& state, Services& services) {
  state.pollTimer.enabled = false;
  if (!services.browser.Busy()) {
    ReadCheckedPlayer(state, services);
    if (NeedsLookup(state)) {
      // The player has moved on from the song it played at the last manual
      // search; should it come back to that song, it is followed again.
      state.playerSongAtSearch.clear();
      const QString songKey = state.lastPlayerSong;  // a copy: the lookup changes the state it is given
      StartLookup(state, services, songKey, false);
    }
  }
  state.pollTimer.enabled = true;
}

void OnPollTick(MainState& state, Services& services) { PollPlayer(state, services); }
