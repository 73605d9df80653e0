// The search dialog of the real program on a private desktop, opened and
// driven as a user does, observed from outside: titles, window states, files.
#include "store/LyricsStore.h"
#include "support/FakePlayer.h"
#include "support/GuiSession.h"
#include "support/GuiSteps.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QThread>
#include <thread>

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

const QString kDialogTitle = u"Artist - Title"_s;

class SearchDialogX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(session.Failure(), QString());
    session.WriteSettings({{u"FirstRun"_s, u"False"_s},
                           {u"Online"_s, u"False"_s},
                           {u"Detect"_s, u"False"_s},
                           // No request may leave the machine, whatever a test does.
                           {u"SearchHost"_s, u"127.0.0.1:9"_s},
                           {u"LrclibAddress"_s, u"http://127.0.0.1:9/api"_s}});
  }

  bool Store(const QString& songKey, const QString& text) {
    QDir().mkpath(session.LyricsFolder());
    return !LyricsStore(session.LyricsFolder()).Save(songKey, text);
  }

  bool Start() {
    program = session.Start();
    main = session.WaitForMainWindow(*program);
    return main != 0;
  }

  // A double click in the lyrics view; the dialog once it has the focus.
  GuiSession::Window OpenDialog() {
    // A new double click, not the third and fourth click of the last one.
    std::this_thread::sleep_until(lastDoubleClick_ + 500ms);  // Qt's interval is 400 ms
    lastDoubleClick_ = std::chrono::steady_clock::now();
    session.Xdotool({u"mousemove"_s, u"--window"_s, QString::number(main), u"150"_s, u"150"_s, u"click"_s,
                     u"--repeat"_s, u"2"_s, u"--delay"_s, u"60"_s, u"1"_s});
    return WaitForDialog();
  }
  GuiSession::Window OpenDialogFromMenu() {
    return ChooseOptionsMenuItem(session, main, {u"Search lyrics"_s}, 150, 150) ? WaitForDialog() : 0;
  }
  GuiSession::Window WaitForDialog() {
    const GuiSession::Window dialog = session.WaitForDialog(*program, kDialogTitle, 15s);
    return GuiSession::WaitUntil([&] { return session.ActiveWindow() == dialog; }, 15s) ? dialog : 0;
  }
  bool DialogOpen() { return session.HasDialog(*program, kDialogTitle); }
  bool DialogCloses() {
    return GuiSession::WaitUntil([&] { return !DialogOpen(); }, 15s);
  }
  void Type(const QString& text) { session.Xdotool({u"type"_s, u"--delay"_s, u"5"_s, text}); }
  void Key(const QString& key) { session.Keys({key}); }
  bool TitleBecomes(const QString& title) { return session.WaitForTitle(main, title, 15s); }
  // Time for the program to act on what it was sent, for tests that it does not.
  static void Settle() { QThread::msleep(600); }

  GuiSession session;
  std::unique_ptr<GuiSession::Program> program;
  GuiSession::Window main = 0;

private:
  std::chrono::steady_clock::time_point lastDoubleClick_;
};

TEST_F(SearchDialogX11Test, BothOpenersShowItCentredOverTheMainWindowAtItsDesignSize) {
  ASSERT_TRUE(Start());
  for (const bool fromMenu : {false, true}) {
    SCOPED_TRACE(fromMenu ? "Search lyrics" : "double click");
    const GuiSession::Window dialog = fromMenu ? OpenDialogFromMenu() : OpenDialog();
    ASSERT_NE(dialog, 0u);
    // 3465 by 1095 twips at 96 dots per inch.
    const QRect client = session.Geometry(dialog);
    EXPECT_EQ(client.size(), QSize(231, 73));
    // Centred on the outer frames. Until it is framed the dialog's frame is
    // taken to be the main window's, which has a grip bar at the bottom that
    // a fixed dialog has not: a few pixels of height.
    const QPoint offset = session.FrameGeometry(main).center() - session.FrameGeometry(dialog).center();
    EXPECT_LE(std::abs(offset.x()), 1);
    EXPECT_LE(std::abs(offset.y()), 4);
    EXPECT_TRUE(session.NetWmState(dialog).contains(u"_NET_WM_STATE_MODAL"_s));
    Key(u"Escape"_s);
    ASSERT_TRUE(DialogCloses());
  }
}

TEST_F(SearchDialogX11Test, WithoutACurrentSongTheBoxIsEmptyAndSearchDoesNothing) {
  session.WriteSettings({{u"Online"_s, u"True"_s}});
  ASSERT_TRUE(Start());
  ASSERT_NE(OpenDialog(), 0u);
  // Anything in the box would be searched online, and the dialog would close.
  Key(u"Return"_s);
  Settle();
  EXPECT_TRUE(DialogOpen());
  EXPECT_EQ(session.Title(main), u"Cantavo"_s);
  Key(u"Escape"_s);
  EXPECT_TRUE(DialogCloses());
  EXPECT_TRUE(program->Running());
}

TEST_F(SearchDialogX11Test, AStoredSongIsShownAndTheNextOpeningProposesItAllSelected) {
  ASSERT_TRUE(Store(u"metallica - one"_s, u"Lanterns over the quiet harbour"_s));
  ASSERT_TRUE(Store(u"ac/dc - back in black"_s, u"Back in black"_s));
  ASSERT_TRUE(Start());

  ASSERT_NE(OpenDialog(), 0u);
  Type(u"metallica - one"_s);
  Key(u"Return"_s);
  EXPECT_TRUE(DialogCloses());
  EXPECT_TRUE(TitleBecomes(u"Cantavo: Metallica - One"_s));

  // The box proposes the current song with all of it selected: typing replaces it.
  ASSERT_NE(OpenDialog(), 0u);
  Type(u"ac/dc - back in black"_s);
  Key(u"Return"_s);
  EXPECT_TRUE(DialogCloses());
  EXPECT_TRUE(TitleBecomes(u"Cantavo: Ac/dc - Back In Black"_s));

  // Searched as proposed, the current song is found again.
  ASSERT_NE(OpenDialog(), 0u);
  Key(u"Return"_s);
  EXPECT_TRUE(DialogCloses());
  EXPECT_EQ(session.Title(main), u"Cantavo: Ac/dc - Back In Black"_s);
}

// Tab goes from the box to Cancel, then to Search, then back to the box, which
// selects its whole text again; Enter presses the button that has the focus.
TEST_F(SearchDialogX11Test, TabOrderIsBoxCancelSearch) {
  ASSERT_TRUE(Store(u"metallica - one"_s, u"Darkness"_s));
  ASSERT_TRUE(Start());
  ASSERT_NE(OpenDialog(), 0u);
  Type(u"metallica - one"_s);
  Key(u"Tab"_s);
  Key(u"Return"_s);
  ASSERT_TRUE(DialogCloses());
  EXPECT_EQ(session.Title(main), u"Cantavo"_s);

  ASSERT_NE(OpenDialog(), 0u);
  Type(u"nothing - here"_s);
  session.Keys({u"Tab"_s, u"Tab"_s, u"Tab"_s});
  Type(u"metallica - one"_s);
  session.Keys({u"Tab"_s, u"Tab"_s, u"Return"_s});
  EXPECT_TRUE(DialogCloses());
  EXPECT_TRUE(TitleBecomes(u"Cantavo: Metallica - One"_s));
}

TEST_F(SearchDialogX11Test, OfflineWithNothingStoredTheDialogStaysOpen) {
  ASSERT_TRUE(Start());
  ASSERT_NE(OpenDialog(), 0u);
  Type(u"unknown - song"_s);
  Key(u"Return"_s);
  Settle();
  EXPECT_TRUE(DialogOpen());
  EXPECT_EQ(session.Title(main), u"Cantavo"_s);
  // Still the dialog's turn: the user can correct the key or give up.
  Key(u"Escape"_s);
  EXPECT_TRUE(DialogCloses());
}

TEST_F(SearchDialogX11Test, AWindowKeptOnTopLeavesTheTopmostBandForGoodButKeepsItsCheckMark) {
  session.WriteSettings({{u"OnTop"_s, u"True"_s}});
  ASSERT_TRUE(Start());
  const auto above = [&] { return session.NetWmState(main).contains(u"_NET_WM_STATE_ABOVE"_s); };
  ASSERT_TRUE(GuiSession::WaitUntil(above, 15s));
  ASSERT_NE(OpenDialog(), 0u);
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return !above(); }, 15s));
  Key(u"Escape"_s);
  ASSERT_TRUE(DialogCloses());
  Settle();
  EXPECT_FALSE(above());
  EXPECT_EQ(session.Setting(u"OnTop"_s), u"True"_s);

  // "Always on top" still carries its mark: choosing it now takes the mark off.
  ASSERT_TRUE(ChooseOptionsMenuItem(session, main, {u"Always on top"_s}, 150, 150));
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return session.Setting(u"OnTop"_s) == u"False"_s; }, 15s));
  EXPECT_FALSE(above());
}

// A player plays a stored song; the caption shows whether the poll picked it up.
class SearchDialogPollX11Test : public SearchDialogX11Test {
protected:
  void SetUp() override {
    SearchDialogX11Test::SetUp();
    session.WriteSettings({{u"Player"_s, u"Winamp"_s}});
    ASSERT_TRUE(Store(u"metallica - one"_s, u"Darkness"_s));
    ASSERT_TRUE(Store(u"known - song"_s, u"Words"_s));
    player = std::make_unique<FakePlayer>(u"winamp"_s, u"Winamp v1.x"_s, u"1. metallica - one - Winamp"_s);
    ASSERT_NE(player->Window(), 0u);
  }
  std::unique_ptr<FakePlayer> player;
};

TEST_F(SearchDialogPollX11Test, WithDetectionOffEveryWayOutLeavesThePollOff) {
  ASSERT_TRUE(Start());
  ASSERT_NE(OpenDialog(), 0u);
  Key(u"Escape"_s);
  ASSERT_TRUE(DialogCloses());
  const GuiSession::Window dialog = OpenDialog();
  ASSERT_NE(dialog, 0u);
  session.Close(dialog);  // the window frame's close
  ASSERT_TRUE(DialogCloses());
  ASSERT_NE(OpenDialog(), 0u);
  Type(u"known - song"_s);
  Key(u"Return"_s);
  ASSERT_TRUE(DialogCloses());
  ASSERT_TRUE(TitleBecomes(u"Cantavo: Known - Song"_s));
  // A running poll would show the player's song within one interval.
  QThread::msleep(3000);
  EXPECT_EQ(session.Title(main), u"Cantavo: Known - Song"_s);
}

TEST_F(SearchDialogPollX11Test, ThePollWaitsWhileTheDialogIsOpenAndResumesAfterIt) {
  session.WriteSettings({{u"Detect"_s, u"True"_s}});
  ASSERT_TRUE(Start());
  ASSERT_TRUE(TitleBecomes(u"Metallica - One"_s));
  const GuiSession::Window dialog = OpenDialog();
  ASSERT_NE(dialog, 0u);
  ASSERT_TRUE(player->SetTitle(u"1. known - song - Winamp"_s));
  QThread::msleep(3000);
  EXPECT_EQ(session.Title(main), u"Metallica - One"_s);
  // Closed by its frame: the window manager's close request, which a key
  // press to the window manager may lose on a busy desktop.
  session.Close(dialog);
  ASSERT_TRUE(DialogCloses());
  EXPECT_TRUE(TitleBecomes(u"Known - Song"_s));
}

}  // namespace
