// The real program with a player window and the loopback web: the caption and
// the view follow the song, edits are saved by "Save Lyrics" under the rule
// that enables it, and the window stays alive while a download stalls.
#include "support/FakePlayer.h"
#include "support/FileBytes.h"
#include "support/FixtureWeb.h"
#include "support/GuiSession.h"
#include "support/GuiSteps.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

const QString kWinampClass = u"Winamp v1.x"_s;

class LyricsViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(session.Failure(), QString());
    session.WriteSettings({{u"FirstRun"_s, u"False"_s},
                           {u"Player"_s, u"Winamp"_s},
                           {u"SearchHost"_s, u"search.cantavo.test"_s},
                           {u"UseLrclib"_s, u"False"_s}});
    QDir().mkpath(session.LyricsFolder());
  }

  void Store(const QString& songKey, const QByteArray& text) {
    QFile file(session.LyricsFolder() + u'/' + songKey + u".mll"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  QTemporaryDir logDir;
  FixtureWeb web{QStringLiteral(CANTAVO_FIXTURES_DIR "/web"), logDir.path() + u"/requests.log"_s};
  ScopedProxy proxy{web.ProxyUrl()};  // the program is started with this process's environment
  GuiSession session;
};

TEST_F(LyricsViewTest, CaptionAndViewFollowThePlayersSong) {
  Store(u"quiet harbour - paper moon"_s, "Paper moon\r\nover the harbour\r\n");
  FakePlayer player(u"winamp"_s, kWinampClass, u"1. cedar and smoke - winter ledger - Winamp"_s);
  ASSERT_NE(player.Window(), 0u);
  auto program = session.Start();
  const GuiSession::Window window = session.WaitForMainWindow(*program);
  ASSERT_NE(window, 0u);

  // Found on the web, shown, and stored.
  EXPECT_TRUE(session.WaitForTitle(window, u"Cedar And Smoke - Winter Ledger"_s))
      << session.Title(window).toStdString();
  EXPECT_TRUE(QFile::exists(session.LyricsFolder() + u"/cedar and smoke - winter ledger.mll"_s));

  // The next song is in the store: shown at the next tick.
  ASSERT_TRUE(player.SetTitle(u"2. quiet harbour - paper moon - Winamp"_s));
  EXPECT_TRUE(session.WaitForTitle(window, u"Quiet Harbour - Paper Moon"_s, 5s))
      << session.Title(window).toStdString();
}

TEST_F(LyricsViewTest, DetectSongsStopsThePollAndStartsItAgain) {
  Store(u"quiet harbour - paper moon"_s, "Paper moon\r\n");
  Store(u"amber field - long road"_s, "Long road\r\n");
  session.WriteSettings({{u"Online"_s, u"False"_s}});
  FakePlayer player(u"winamp"_s, kWinampClass, u"1. quiet harbour - paper moon - Winamp"_s);
  auto program = session.Start();
  const GuiSession::Window window = session.WaitForMainWindow(*program);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.WaitForTitle(window, u"Quiet Harbour - Paper Moon"_s));

  // "Detect songs" (fifth from the bottom) off: the player moves on unheard.
  ASSERT_TRUE(ChooseOptionsMenuItem(session, window, {u"Detect songs"_s}));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return session.Setting(u"Detect"_s) == u"False"_s; }, 5s));
  ASSERT_TRUE(player.SetTitle(u"2. amber field - long road - Winamp"_s));
  EXPECT_FALSE(session.WaitForTitle(window, u"Amber Field - Long Road"_s, 3s));

  // On again: the next poll, one interval later, finds the new song.
  ASSERT_TRUE(ChooseOptionsMenuItem(session, window, {u"Detect songs"_s}));
  EXPECT_TRUE(session.WaitForTitle(window, u"Amber Field - Long Road"_s, 5s));
  EXPECT_EQ(session.Setting(u"Detect"_s), u"True"_s);
}

TEST_F(LyricsViewTest, EditedViewIsSavedWithCrLfAndTheRuleGuardsSaveLyrics) {
  const QString path = session.LyricsFolder() + u"/quiet harbour - paper moon.mll"_s;
  Store(u"quiet harbour - paper moon"_s, "Paper moon\r\nover the harbour\r\n");
  session.WriteSettings({{u"Online"_s, u"False"_s}});
  FakePlayer player(u"winamp"_s, kWinampClass, u"1. quiet harbour - paper moon - Winamp"_s);
  auto program = session.Start();
  const GuiSession::Window window = session.WaitForMainWindow(*program);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.WaitForTitle(window, u"Quiet Harbour - Paper Moon"_s));

  // The user adds a line; "Save Lyrics" writes it.
  ASSERT_TRUE(session.Xdotool(
      {u"mousemove"_s, u"--window"_s, QString::number(window), u"60"_s, u"60"_s, u"click"_s, u"1"_s}));
  ASSERT_TRUE(session.Keys({u"ctrl+End"_s}));
  ASSERT_TRUE(session.Xdotool({u"type"_s, u"--delay"_s, u"5"_s, u"and the tide"_s}));
  ASSERT_TRUE(ChooseOptionsMenuItem(session, window, {u"Save Lyrics"_s}));
  ASSERT_NE(session.WaitForDialog(*program, u"Cantavo"_s), 0u);
  ASSERT_TRUE(session.Keys({u"Return"_s}));
  EXPECT_TRUE(GuiSession::WaitUntil(
      [&] { return FileBytes(path) == "Paper moon\r\nover the harbour\r\nand the tide\r\n"; }, 5s))
      << FileBytes(path).constData();

  // A view that reports a search without lyrics is no lyrics: the item is
  // disabled, a click on it does nothing, and nothing is saved.
  ASSERT_TRUE(session.Xdotool({u"type"_s, u"--delay"_s, u"5"_s, u" No lyrics found on x"_s}));
  ASSERT_TRUE(ChooseOptionsMenuItem(session, window, {u"Save Lyrics"_s}));
  ASSERT_TRUE(session.Keys({u"Escape"_s}));
  EXPECT_FALSE(GuiSession::WaitUntil([&] { return session.HasDialog(*program, u"Cantavo"_s); }, 1s));
  EXPECT_EQ(FileBytes(path), "Paper moon\r\nover the harbour\r\nand the tide\r\n");
}

TEST_F(LyricsViewTest, WindowStaysAliveWhileADownloadStallsAndClosesAtOnce) {
  FakePlayer player(u"winamp"_s, kWinampClass, u"1. slow river - stalled page - Winamp"_s);
  auto program = session.Start();
  const GuiSession::Window window = session.WaitForMainWindow(*program);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return web.RequestLog().contains("/__stall"); }));

  // A window shown anew is painted again (a frozen one would stay black).
  ASSERT_TRUE(session.Xdotool({u"windowminimize"_s, QString::number(window)}));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return !session.IsViewable(window); }, 5s));
  ASSERT_TRUE(session.Xdotool({u"windowactivate"_s, QString::number(window)}));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return session.IsViewable(window); }, 5s));
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return session.PixelAt(window, 100, 100) == 0xFFFFFFu; }, 5s))
      << std::hex << session.PixelAt(window, 100, 100).value_or(0);
  EXPECT_FALSE(web.RequestLog().contains("start=20")) << "the walk went on before the download ended";

  // Closing ends the stalled download at once, and the program ends as usual.
  const auto closed = std::chrono::steady_clock::now();
  session.Close(window);
  EXPECT_EQ(program->WaitForExit(10s), 0) << program->Output().constData();
  EXPECT_LT(std::chrono::steady_clock::now() - closed, 5s);
  EXPECT_NE(session.Setting(u"Width"_s), QString());
}

}  // namespace
