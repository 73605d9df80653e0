// The song's clock on made-up times: what each thing a player says does to it.
#include "players/SongClock.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

// Takes milliseconds like the clock's own queries, but a reading carries microseconds: 10'000
// becomes 10'000'000. The same text fills both track fields.
PlayerReading Playing(qint64 positionMs, const QString& track = QStringLiteral("/t/1")) {
  return {positionMs * 1000, 1.0, QStringLiteral("Playing"), track, track, true};
}

// The last argument of each event is the moment it happens, so the test needs no real waiting.
// From 10'000 read at 1'000, the position at 3'500 is 10'000 + 2'500.
TEST(SongClock, RunsOnFromTheLastReadAtTheRate) {
  SongClock clock;
  EXPECT_FALSE(clock.Known());
  clock.OnReading(Playing(10'000), 1'000);
  EXPECT_TRUE(clock.Known());
  EXPECT_EQ(clock.PositionMs(1'000), 10'000);
  EXPECT_EQ(clock.PositionMs(3'500), 12'500);

  // The new rate counts from 3'500 on and leaves the 12'500 already reached alone; one second
  // later the song is 2'000 further. The 1'000 from there to 15'500 then takes 500 ms, hence
  // 5'000.
  clock.OnRate(2.0, 3'500);
  EXPECT_EQ(clock.PositionMs(4'500), 14'500);
  EXPECT_EQ(clock.WhenAt(15'500, 4'500), 5'000);
  EXPECT_EQ(clock.WhenAt(14'000, 4'500), 4'500) << "a time already passed is due now";

  // A read puts the clock where the player says, drift and all.
  clock.OnReading({14'200'000, 2.0, QStringLiteral("Playing"), {}, QStringLiteral("/t/1"), true}, 4'500);
  EXPECT_EQ(clock.PositionMs(4'500), 14'200);
}

TEST(SongClock, PauseFreezesAndResumeGoesOnFromThere) {
  SongClock clock;
  clock.OnReading(Playing(0), 0);
  clock.OnPlaybackStatus(QStringLiteral("Paused"), 3'000);
  EXPECT_FALSE(clock.Running());
  EXPECT_TRUE(clock.Paused());
  EXPECT_EQ(clock.PositionMs(60'000), 3'000);
  // A clock that stands still reaches no later position, so there is no time to give.
  EXPECT_EQ(clock.WhenAt(4'000, 60'000), std::nullopt);
  clock.OnPlaybackStatus(QStringLiteral("Playing"), 60'000);
  // The 57 seconds spent paused do not count: 3'000 plus one second of playing.
  EXPECT_EQ(clock.PositionMs(61'000), 4'000);
  clock.OnPlaybackStatus(QStringLiteral("Stopped"), 61'000);
  // Stopped freezes the position as a pause does, yet is not reported as one.
  EXPECT_FALSE(clock.Paused());
  EXPECT_EQ(clock.PositionMs(70'000), 4'000);
}

TEST(SongClock, SeekedTakesItsArgumentAsItIs) {
  SongClock clock;
  clock.OnReading(Playing(50'000), 0);
  // The argument is in microseconds, so this is 5'000 ms at time 1'000.
  clock.OnSeeked(5'000'000, 1'000);
  EXPECT_EQ(clock.PositionMs(1'500), 5'500);
  // A negative position is raised to the start of the song.
  clock.OnSeeked(-3, 2'000);
  EXPECT_EQ(clock.PositionMs(2'000), 0);
}

TEST(SongClock, ANewTrackStartsAtItsBeginning) {
  SongClock clock;
  clock.OnReading(Playing(90'000), 0);
  clock.OnTrack(QStringLiteral("/t/1"), QStringLiteral("/t/1"), 1'000);
  EXPECT_EQ(clock.PositionMs(1'000), 91'000) << "the same track is no change";
  clock.OnTrack(QStringLiteral("/t/2"), QStringLiteral("/t/2"), 1'000);
  EXPECT_EQ(clock.PositionMs(1'200), 200);
  EXPECT_EQ(clock.TrackId(), QStringLiteral("/t/2"));
}

// Some players answer the same Position (often 0) for as long as they play.
TEST(SongClock, APositionThatNeverMovesWhilePlayingIsNotBelieved) {
  SongClock clock;
  clock.OnReading(Playing(0), 0);
  EXPECT_FALSE(clock.Estimated());
  // Two seconds of playing without any movement is what raises doubt; a single read of 0 did not.
  clock.OnReading(Playing(0), 2'000);
  EXPECT_TRUE(clock.Estimated());
  EXPECT_EQ(clock.PositionMs(4'000), 4'000) << "runs from the last change it made";

  clock.OnSeeked(30'000'000, 4'000);
  // The player repeats 0 after the seek to 30'000, so the clock keeps its own count: 30'000 plus
  // two seconds.
  clock.OnReading(Playing(0), 6'000);
  EXPECT_EQ(clock.PositionMs(6'000), 32'000) << "a seek moves it, the stale read does not";

  clock.OnTrack(QStringLiteral("/t/2"), QStringLiteral("/t/2"), 7'000);
  clock.OnReading(Playing(0, QStringLiteral("/t/2")), 8'000);
  EXPECT_EQ(clock.PositionMs(9'000), 2'000) << "runs from the track change";
  EXPECT_TRUE(clock.Estimated());

  // 4'100 differs from the repeated 0, so it replaces the estimate, which stood at 3'000 since the
  // track change at 7'000.
  clock.OnReading(Playing(4'100, QStringLiteral("/t/2")), 10'000);
  EXPECT_FALSE(clock.Estimated()) << "believed again once it moves";
  EXPECT_EQ(clock.PositionMs(10'000), 4'100);
}

TEST(SongClock, AStillPositionWhilePausedIsNoSignOfAStalePlayer) {
  SongClock clock;
  PlayerReading paused = Playing(7'000);
  paused.playbackStatus = QStringLiteral("Paused");
  clock.OnReading(paused, 0);
  clock.OnReading(paused, 2'000);
  EXPECT_FALSE(clock.Estimated());
  EXPECT_EQ(clock.PositionMs(9'000), 7'000);
}

TEST(SongClock, ARateThatIsNoRateCountsAsOne) {
  // Zero, negative, not-a-number and absurdly large rates each fall back to 1.0. NaN fails every
  // ordered comparison, so a check written as a rejection of bad ranges would let it through.
  for (const double rate : {0.0, -1.0, std::nan(""), 1e9}) {
    SongClock clock;
    PlayerReading reading = Playing(0);
    reading.rate = rate;
    clock.OnReading(reading, 0);
    EXPECT_EQ(clock.PositionMs(1'000), 1'000) << rate;
  }
}

}  // namespace
