#include "lookup/PollPlayer.h"

#include "core/MainState.h"
#include "core/Services.h"
#include "lookup/PlayingTrack.h"
#include "lookup/StartLookup.h"
#include "players/MprisBus.h"
#include "players/MprisReader.h"
#include "players/PlayerReaders.h"
#include "web/Browser.h"

#include <functional>

namespace {

// A window reader knows nothing of the track beyond its key.
void ReadWindowPlayer(MainState& state, const QString& songKey) {
  state.lastPlayerSong = songKey;
  state.playingTrack = {};
}

// The MPRIS reader also tells the artist, title, album and length, kept for the key it read.
void ReadMprisPlayer(MainState& state, MprisBus& bus, const QList<MprisPlayer>& players) {
  const MprisSong song = ReadMprisSong(bus, players);
  state.lastPlayerSong = song.SongKey;
  state.playingTrack = PlayingTrackOf(song);
}

using MprisRead = std::function<QList<MprisPlayer>()>;

// Each checked player overwrites the label in turn, so with several checked the
// last one in this order wins; with none checked the label keeps its text.
void ReadCheckedPlayer(MainState& state, Services& services, const MprisRead& readBus) {
  if (state.winampItem.checked) ReadWindowPlayer(state, ReadWinampSong(services.windows));
  if (state.wmpItem.checked) ReadWindowPlayer(state, ReadWmpSong(services.windows));
  if (state.xmplayItem.checked) ReadWindowPlayer(state, ReadXMPlaySong(services.windows));
  if (state.mprisItem.checked) ReadMprisPlayer(state, services.mpris, readBus());
}

bool NeedsLookup(const MainState& state) {
  return state.lastPlayerSong != QLatin1StringView(kWindowNotFound) &&
         state.lastPlayerSong != state.currentSongKey && state.lastPlayerSong != state.playerSongAtSearch;
}

// The look itself, whether the bus's players are read now or have answered already.
void Poll(MainState& state, Services& services, const MprisRead& readBus) {
  state.pollTimer.enabled = false;
  if (!services.browser.Busy()) {
    ReadCheckedPlayer(state, services, readBus);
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

}  // namespace

void PollPlayer(MainState& state, Services& services) {
  Poll(state, services, [&] { return services.mpris.ListPlayers(); });
}

void OnPollTick(MainState& state, Services& services) {
  if (!state.mprisItem.checked) {
    PollPlayer(state, services);
    return;
  }
  if (!services.browser.Busy()) services.mpris.RequestPlayers();
}

void OnMprisPlayersRead(MainState& state, Services& services, const QList<MprisPlayer>& players) {
  // The answer belongs to a tick: none is taken once ticks have stopped.
  if (!state.pollTimer.enabled || !state.mprisItem.checked) return;
  Poll(state, services, [&] { return players; });
}
