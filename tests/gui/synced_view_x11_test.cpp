// The real program following a real player (mpv with its MPRIS plugin, on a
// private session bus) through the song's stored .lrc: the highlight moves
// down the view line by line, a Ctrl+click moves the player to the clicked
// line, and "Lyrics later (0.5 s)" writes the song's offset. Pictures of the
// window go to $CANTAVO_SCREENSHOTS when that is set.
#include "support/EventLoop.h"
#include "support/GuiSession.h"
#include "support/GuiSteps.h"
#include "support/MpvPlayer.h"
#include "support/SessionBus.h"

#include <gtest/gtest.h>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

const QString kSong = u"Cedar Ash - Winter Ledger"_s;
constexpr int kLines = 28;  // "Line n" at n seconds, all in view at once

class SyncedViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    TestApplication();
    ASSERT_EQ(session.Failure(), QString());
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    ASSERT_FALSE(MpvPlayer::PluginPath().isEmpty()) << "the mpv-mpris plugin is not installed";
    session.SetProgramEnv(u"DBUS_SESSION_BUS_ADDRESS"_s, QString::fromLatin1(bus.Address()));
    session.WriteSettings(
        {{u"FirstRun"_s, u"False"_s}, {u"Player"_s, u"MPRIS"_s}, {u"Online"_s, u"False"_s}});
    ASSERT_TRUE(QDir().mkpath(session.LyricsFolder()));
    QString mll, lrc = u"[ti:Winter Ledger]\r\n"_s;
    for (int i = 1; i <= kLines; ++i) {
      mll += u"Line %1\r\n"_s.arg(i);
      lrc += u"[00:%1.00]Line %2\r\n"_s.arg(i, 2, 10, QLatin1Char('0')).arg(i);
    }
    Write(kSong + u".mll"_s, mll.toUtf8());
    Write(kSong + u".lrc"_s, lrc.toUtf8());
    ASSERT_TRUE(MpvPlayer::MakeSong(song_, {"Cedar Ash", "Winter Ledger", {}}, 60));
  }

  void Write(const QString& name, const QByteArray& bytes) {
    QFile file(session.LyricsFolder() + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // The middle of the highlighted line, in the window's pixels: the rows near
  // the left margin that show a colour rather than black, white or grey.
  std::optional<double> HighlightY(GuiSession::Window window) {
    const int height = session.Geometry(window).height();
    double sum = 0;
    int count = 0;
    for (int y = 0; y < height; ++y) {
      const std::uint32_t pixel = session.PixelAt(window, 14, y).value_or(0);
      const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
      if (std::max({r, g, b}) - std::min({r, g, b}) > 80) {
        sum += y;
        ++count;
      }
    }
    if (count == 0) return std::nullopt;
    return sum / count;
  }

  int PlayerSecond(MpvPlayer& player) { return int(player.Property(u"Position"_s).toLongLong() / 1'000'000); }

  void Picture(const QString& name) {
    const QByteArray folder = qgetenv("CANTAVO_SCREENSHOTS");
    if (!folder.isEmpty()) session.Screenshot(QString::fromLocal8Bit(folder) + u'/' + name);
  }

  SessionBus bus;
  GuiSession session;
  QTemporaryDir songs;
  QString song_ = songs.filePath(u"song.ogg"_s);
};

TEST_F(SyncedViewTest, TheWindowFollowsTheSongAndSeeksByCtrlClick) {
  MpvPlayer player(song_);
  ASSERT_FALSE(player.BusName().isEmpty());
  auto program = session.Start();
  const GuiSession::Window window = session.WaitForMainWindow(*program);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.WaitForTitle(window, kSong, 10s)) << session.Title(window).toStdString();

  // Two lines a few seconds apart give the line height; the highlight goes down.
  std::optional<double> first;
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return (first = HighlightY(window)).has_value(); }, 10s))
      << "no line was highlighted";
  const int firstSecond = PlayerSecond(player);
  Picture(u"synced-window-light.png"_s);
  SpinFor(3000ms);
  const std::optional<double> second = HighlightY(window);
  const int secondSecond = PlayerSecond(player);
  ASSERT_TRUE(second.has_value());
  ASSERT_GT(secondSecond, firstSecond);
  const double lineHeight = (*second - *first) / (secondSecond - firstSecond);
  EXPECT_GT(lineHeight, 8) << "the highlight did not move down with the song";

  // Ctrl+click on the line of three seconds back, in view above the current
  // one however long the start took: the player goes there, and the highlight
  // with it.
  const int target = std::max(1, secondSecond - 3);
  const int y = int(std::lround(*second + (target - secondSecond) * lineHeight));
  ASSERT_TRUE(
      session.Xdotool({u"mousemove"_s, u"--window"_s, QString::number(window), u"30"_s, QString::number(y),
                       u"keydown"_s, u"ctrl"_s, u"click"_s, u"1"_s, u"keyup"_s, u"ctrl"_s}));
  EXPECT_TRUE(GuiSession::WaitUntil(
      [&] { return PlayerSecond(player) >= target && PlayerSecond(player) <= target + 1; }, 3s))
      << "the player is at " << PlayerSecond(player) << " s, not at line " << target;
  EXPECT_TRUE(
      GuiSession::WaitUntil([&] { return std::abs(HighlightY(window).value_or(0) - y) < lineHeight; }, 2s));
  Picture(u"synced-window-after-seek.png"_s);

  ASSERT_TRUE(ChooseOptionsMenuItem(session, window, {u"Lyrics later (0.5 s)"_s}));
  QFile lrc(session.LyricsFolder() + u'/' + kSong + u".lrc"_s);
  EXPECT_TRUE(GuiSession::WaitUntil(
      [&] {
        lrc.close();
        return lrc.open(QIODevice::ReadOnly) &&
               lrc.readAll().startsWith("[ti:Winter Ledger]\r\n[offset:-500]\r\n");
      },
      5s));
  SpinFor(1000ms);
  Picture(u"synced-window-after-lyrics-later.png"_s);
  session.Close(window);
  EXPECT_EQ(program->WaitForExit(), 0);
}

}  // namespace
