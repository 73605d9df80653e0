// cantavo-cli follow against a real player (mpv with its MPRIS plugin) on a
// private session bus, with the song's lyrics and .lrc in a temporary store.
#include "support/EventLoop.h"
#include "support/MpvPlayer.h"
#include "support/SessionBus.h"

#include <gtest/gtest.h>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

namespace {
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

// "Line 1" at 1 s, "Line 2" at 2 s, and so on.
constexpr int kLines = 30;

// Each test gets its own temporary folder with two songs: one with lyrics and a .lrc, the other
// with lyrics only. The follower runs as a separate process, and the tests read its output line by
// line while they steer the player. A failed ASSERT in SetUp keeps the test body from running.
class FollowOnBus : public ::testing::Test {
protected:
  void SetUp() override {
    TestApplication();
    ASSERT_FALSE(PrivateBus().Address().isEmpty()) << "dbus-daemon did not start";
    ASSERT_FALSE(MpvPlayer::PluginPath().isEmpty()) << "the mpv-mpris plugin is not installed";
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(MpvPlayer::MakeSong(song_, {"Cedar Ash", "Winter Ledger", {}}, 40));
    ASSERT_TRUE(MpvPlayer::MakeSong(bareSong_, {"Smoke Choir", "Iron Gate", {}}, 40));
    const QString lyrics = dir_.filePath(u"data/Cantavo/lyrics"_s);
    ASSERT_TRUE(QDir().mkpath(lyrics));
    QString mll, lrc = u"[ti:Winter Ledger]\r\n"_s;
    for (int i = 1; i <= kLines; ++i) {
      mll += u"Line %1\r\n"_s.arg(i);
      lrc += u"[00:%1.00]Line %2\r\n"_s.arg(i, 2, 10, QLatin1Char('0')).arg(i);
    }
    Write(lyrics + u"/Cedar Ash - Winter Ledger.mll"_s, mll.toUtf8());
    Write(lyrics + u"/Cedar Ash - Winter Ledger.lrc"_s, lrc.toUtf8());
    Write(lyrics + u"/Smoke Choir - Iron Gate.mll"_s, "Iron\r\nGate\r\n");
  }

  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  void StartFollow(int seconds) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Has to match the folder filled in SetUp, data/Cantavo/lyrics; with both variables set, the
    // follower stays away from the user's own lyrics and settings.
    environment.insert(u"XDG_DATA_HOME"_s, dir_.filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, dir_.filePath(u"config"_s));
    follow_.setProcessEnvironment(environment);
    follow_.start(QStringLiteral(CANTAVO_BIN_DIR "/cantavo-cli"),
                  {u"follow"_s, u"--for"_s, QString::number(seconds)});
    ASSERT_TRUE(follow_.waitForStarted(10'000));
  }

  // Waits for the next line the follower prints.
  QString NextLine(std::chrono::milliseconds limit = 5s) {
    // The two texts in brackets stand for no line within the limit and for a follower that has
    // ended. They turn up in a failed comparison, and the pause test expects the first one.
    if (!SpinUntil([&] { return follow_.canReadLine() || follow_.state() == QProcess::NotRunning; }, limit))
      return u"(nothing)"_s;
    // Lines still buffered after the process has ended are handed out before "(ended)"; chopped(1)
    // takes off the line break.
    return follow_.canReadLine() ? QString::fromUtf8(follow_.readLine()).chopped(1) : u"(ended)"_s;
  }

  // The text of a line "MM:SS.mmm<TAB>TEXT", after checking that its time is
  // that of its line (n seconds for "Line n") or just after it.
  static QString TimedText(const QString& line) {
    const QStringList parts = line.split(u'\t');
    if (parts.size() != 2) return u"(not a timed line: "_s + line + u')';
    const int n = parts[1].mid(5).toInt();
    const QStringList clock = parts[0].split(u':');
    const double seconds = clock.value(0).toInt() * 60 + clock.value(1).toDouble();
    // The lines are a second apart, so a line printed with its neighbour's time falls outside
    // these bounds.
    EXPECT_GE(seconds, n - 0.05) << line.toStdString();
    EXPECT_LT(seconds, n + 0.6) << line.toStdString();
    return parts[1];
  }

  // The order matters: the song paths are built from dir_, and follow_, declared last, is
  // destroyed first, which ends the process before its folder is removed.
  QTemporaryDir dir_;
  QString song_ = dir_.filePath(u"song.ogg"_s);
  QString bareSong_ = dir_.filePath(u"bare.ogg"_s);
  QProcess follow_;
};

TEST_F(FollowOnBus, PrintsEachLineAsItComesAndGoesOnAfterAPauseAndASeek) {
  MpvPlayer player(song_);
  ASSERT_FALSE(player.BusName().isEmpty());
  StartFollow(30);
  EXPECT_EQ(NextLine(), u"# Cedar Ash - Winter Ledger"_s);
  const QString first = TimedText(NextLine());
  ASSERT_TRUE(first.startsWith(u"Line "_s)) << first.toStdString();
  // Which line comes first depends on how far the song is when the follower joins, so the later
  // ones are counted from it.
  const int n = first.mid(5).toInt();
  EXPECT_EQ(TimedText(NextLine()), u"Line %1"_s.arg(n + 1));
  EXPECT_EQ(TimedText(NextLine()), u"Line %1"_s.arg(n + 2));

  ASSERT_TRUE(player.Command(u"Pause"_s, u"Paused"_s));
  // Three seconds would bring further lines if the follower kept counting during the pause.
  EXPECT_EQ(NextLine(3s), u"(nothing)"_s) << "a pause prints nothing";
  ASSERT_TRUE(player.Command(u"Play"_s, u"Playing"_s));
  EXPECT_EQ(TimedText(NextLine()), u"Line %1"_s.arg(n + 3)) << "a resume goes on from the same line";

  // SetPosition needs the id of the current track; by the MPRIS standard a call with another id is
  // ignored.
  const QVariantMap metadata = qdbus_cast<QVariantMap>(player.Property(u"Metadata"_s).value<QDBusArgument>());
  const QDBusObjectPath track = metadata.value(u"mpris:trackid"_s).value<QDBusObjectPath>();
  ASSERT_TRUE(player.Call(u"SetPosition"_s, {QVariant::fromValue(track), qint64(2'300'000)}));
  EXPECT_EQ(TimedText(NextLine(1s)).left(6), u"Line 2"_s) << "a seek back shows its line at once";
  follow_.kill();
  follow_.waitForFinished();
}

TEST_F(FollowOnBus, SaysWhenASongHasNoSyncedLyricsAndWhenNothingPlays) {
  // The follower starts before there is a player, so its first line has to report no song.
  StartFollow(8);
  EXPECT_EQ(NextLine(), u"# no song"_s);
  auto player = std::make_unique<MpvPlayer>(bareSong_);
  ASSERT_FALSE(player->BusName().isEmpty());
  EXPECT_EQ(NextLine(), u"# Smoke Choir - Iron Gate (no synced lyrics)"_s);
  player.reset();
  EXPECT_EQ(NextLine(), u"# no song"_s);
  // Nothing stops the follower here; it has to end by itself once its 8 seconds are over.
  ASSERT_TRUE(follow_.waitForFinished(10'000));
  EXPECT_EQ(follow_.exitCode(), 0);
  EXPECT_EQ(follow_.readAll(), "");
}

}  // namespace
