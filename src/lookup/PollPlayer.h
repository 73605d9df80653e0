#pragma once
#include <QList>

struct MainState;
struct MprisPlayer;
struct Services;

// One look at the checked player: reads its song into lastPlayerSong and starts the
// lookup when the song is neither the current one nor the one that was playing
// when the last manual search began. Skips the look while the browser loads.
// Keeps what the MPRIS player tells of its track beyond the key in playingTrack.
// Reads the bus afresh and waits for it. Leaves pollTimer running.
void PollPlayer(MainState& state, Services& services);

// pollTimer's tick (every PollTimer::kIntervalMs ms while song detection is on).
// With MPRIS checked the tick only asks the bus, and the look is taken on its
// answer (OnMprisPlayersRead): a player that does not answer never holds up
// the window.
void OnPollTick(MainState& state, Services& services);

// The bus's answer to a tick: the look, on the players that answered. Dropped
// when song detection or the MPRIS choice has been turned off since.
void OnMprisPlayersRead(MainState& state, Services& services, const QList<MprisPlayer>& players);
