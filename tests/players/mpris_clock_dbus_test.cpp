// The song's clock against a real player (mpv with its MPRIS plugin) on a
// private session bus, and against a player that always says Position 0.
// Between the reads the test makes as the window's tick would, every move the
// clock makes comes from the player's own signals.
#include "players/MprisClock.h"
#include "support/EventLoop.h"
#include "support/FakeMprisPlayer.h"
#include "support/MpvPlayer.h"
#include "support/SessionBus.h"

#include <gtest/gtest.h>
#include <QDBusObjectPath>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

namespace {
using namespace std::chrono_literals;

// How far the clock may be from the player's own position: the bus's round
// trip and the player's own update step.
constexpr qint64 kToleranceMs = 250;

class ClockOnBus : public ::testing::Test {
protected:
  void SetUp() override {
    TestApplication();
    ASSERT_FALSE(PrivateBus().Address().isEmpty()) << "dbus-daemon did not start";
    ASSERT_FALSE(MpvPlayer::PluginPath().isEmpty()) << "the mpv-mpris plugin is not installed";
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(MpvPlayer::MakeSong(first_, {"Cedar Ash", "Winter Ledger", {}}, 40));
    ASSERT_TRUE(MpvPlayer::MakeSong(second_, {"Smoke Choir", "Iron Gate", {}}, 40));
  }

  qint64 PlayerPositionMs(MpvPlayer& player) {
    return player.Property(QStringLiteral("Position")).toLongLong() / 1000;
  }

  // The window's tick: one read, and its answer.
  void Tick(MprisClock& clock) {
    bool moved = false;
    const QMetaObject::Connection connection =
        QObject::connect(&clock, &MprisClock::Moved, [&] { moved = true; });
    clock.Read();
    EXPECT_TRUE(SpinUntil([&] { return moved; }, 2s)) << "the read was not answered";
    QObject::disconnect(connection);
  }

  // Follows the player and waits for the first read.
  void Follow(MprisClock& clock, const QString& busName) {
    clock.Follow(busName);
    ASSERT_TRUE(SpinUntil([&] { return clock.Clock().Known(); })) << "the player was never read";
  }

  QTemporaryDir dir_;
  QString first_ = dir_.filePath(QStringLiteral("first.ogg"));
  QString second_ = dir_.filePath(QStringLiteral("second.ogg"));
};

TEST_F(ClockOnBus, FollowsPlayPauseResumeSeeksRateAndTrackAtOnce) {
  MpvPlayer player(QStringList{first_, second_});
  ASSERT_FALSE(player.BusName().isEmpty()) << "mpv did not come onto the bus";
  MprisClock clock;
  Follow(clock, player.BusName());
  EXPECT_TRUE(clock.Clock().Running());
  EXPECT_TRUE(clock.Clock().CanSeek());
  SpinFor(1500ms);
  EXPECT_NEAR(clock.PositionMs(), PlayerPositionMs(player), kToleranceMs) << "play";

  ASSERT_TRUE(player.Command(QStringLiteral("Pause"), QStringLiteral("Paused")));
  ASSERT_TRUE(SpinUntil([&] { return !clock.Clock().Running(); }, 2s)) << "pause";
  const qint64 pausedAt = clock.PositionMs();
  SpinFor(700ms);
  EXPECT_EQ(clock.PositionMs(), pausedAt) << "a paused clock stands still";
  EXPECT_NEAR(pausedAt, PlayerPositionMs(player), kToleranceMs);

  ASSERT_TRUE(player.Command(QStringLiteral("Play"), QStringLiteral("Playing")));
  ASSERT_TRUE(SpinUntil([&] { return clock.Clock().Running(); }, 2s)) << "resume";
  SpinFor(500ms);
  EXPECT_NEAR(clock.PositionMs(), PlayerPositionMs(player), kToleranceMs) << "resume";

  // Forward by the seek the window's Ctrl+click sends, back by a relative seek.
  clock.SeekTo(25'000);
  ASSERT_TRUE(SpinUntil([&] { return clock.PositionMs() > 24'000; }, 2s)) << "seek forward";
  EXPECT_NEAR(clock.PositionMs(), PlayerPositionMs(player), kToleranceMs);
  ASSERT_TRUE(player.Call(QStringLiteral("Seek"), {qint64(-20'000'000)}));
  ASSERT_TRUE(SpinUntil([&] { return clock.PositionMs() < 10'000; }, 2s)) << "seek back";
  EXPECT_NEAR(clock.PositionMs(), PlayerPositionMs(player), kToleranceMs);

  ASSERT_TRUE(player.Set(QStringLiteral("Rate"), 2.0));
  ASSERT_TRUE(SpinUntil([&] { return clock.Clock().Rate() == 2.0; }, 2s)) << "speed";
  // mpv starts its audio anew at a new speed and steps back a few hundred
  // milliseconds without a Seeked; the next tick's read puts the clock there.
  SpinFor(300ms);
  Tick(clock);
  const qint64 before = clock.PositionMs();
  SpinFor(1000ms);
  EXPECT_NEAR(clock.PositionMs() - before, 2000, kToleranceMs);
  EXPECT_NEAR(clock.PositionMs(), PlayerPositionMs(player), kToleranceMs) << "speed";
  ASSERT_TRUE(player.Set(QStringLiteral("Rate"), 1.0));

  const QString firstTrack = clock.Clock().TrackId();
  ASSERT_TRUE(player.Call(QStringLiteral("Next")));
  ASSERT_TRUE(
      SpinUntil([&] { return clock.PositionMs() < 2'000 && clock.Clock().TrackId() != firstTrack; }, 3s))
      << "track change, at " << clock.PositionMs();
  SpinFor(1000ms);
  EXPECT_NEAR(clock.PositionMs(), PlayerPositionMs(player), kToleranceMs) << "track change";
  EXPECT_FALSE(clock.Clock().Estimated());
}

TEST_F(ClockOnBus, APlayerThatAlwaysSaysZeroRunsOnAnEstimate) {
  FakeMprisPlayer player(QStringLiteral("org.mpris.MediaPlayer2.stuck"),
                         {{"PlaybackStatus", "Playing"},
                          {"Position", 0},
                          {"Rate", 1.0},
                          {"CanSeek", false},
                          {"Metadata", QJsonObject{{"xesam:title", "Winter Ledger"}}}});
  ASSERT_TRUE(player.Ready());
  MprisClock clock;
  Follow(clock, QStringLiteral("org.mpris.MediaPlayer2.stuck"));
  EXPECT_FALSE(clock.Clock().Estimated());
  SpinFor(1000ms);
  clock.Read();
  ASSERT_TRUE(SpinUntil([&] { return clock.Clock().Estimated(); }, 2s)) << "the still position was believed";
  EXPECT_NEAR(clock.PositionMs(), 1000, kToleranceMs) << "runs from the first read";
}

}  // namespace
