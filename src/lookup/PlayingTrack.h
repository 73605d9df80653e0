#pragma once
struct MprisSong;
struct PlayingTrackDetails;

// What the lookup keeps of the MPRIS reader's answer; nothing when no song plays.
PlayingTrackDetails PlayingTrackOf(const MprisSong& song);
