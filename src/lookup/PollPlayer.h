#pragma once

struct MainState;
struct Services;

// One look at the checked player: reads its song into Label2 and starts the
// lookup when the song is neither the current one nor the one that was playing
// when the last manual search began. Skips the look while the browser loads.
// Keeps what the MPRIS player tells of its track beyond the key in PlayingTrack.
// Leaves Timer1 running.
void PollPlayer(MainState& state, Services& services);

// Timer1's tick (every PollTimer::Interval ms while song detection is on).
void Timer1_Timer(MainState& state, Services& services);
