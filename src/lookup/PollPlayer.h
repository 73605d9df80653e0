#pragma once

struct MainState;
struct Services;

// One look at the checked player: reads its song into lastPlayerSong and starts the
// lookup when the song is neither the current one nor the one that was playing
// when the last manual search began. Skips the look while the browser loads.
// Keeps what the MPRIS player tells of its track beyond the key in playingTrack.
// Leaves pollTimer running.
void PollPlayer(MainState& state, Services& services);

// pollTimer's tick (every PollTimer::kIntervalMs ms while song detection is on).
void OnPollTick(MainState& state, Services& services);
