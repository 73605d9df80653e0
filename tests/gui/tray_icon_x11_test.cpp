// The tray icon of the real program, docked in a real XEmbed tray (trayer)
// on a private desktop, clicked with xdotool and observed from outside.
#include "support/FakePlayer.h"
#include "support/GuiSession.h"
#include "support/GuiSteps.h"

#include <gtest/gtest.h>
#include <QThread>

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// Starts the program, minimizes it or clicks its icon, then polls until the main window reaches
// the expected state. That state is told by whether the window is viewable and by its WM_STATE: 0
// is withdrawn, 1 normal and 3 iconic. SetUp brings up the tray and the settings before any
// program runs. The helpers work on the shared program and main, so a test must fill both, through
// Start or by hand, before it calls them.
class TrayIconX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(session.Failure(), QString());
    ASSERT_TRUE(session.StartTray());
    session.WriteSettings(
        {{u"FirstRun"_s, u"False"_s}, {u"Online"_s, u"False"_s}, {u"Detect"_s, u"False"_s}});
  }

  // Starts the program and waits until its icon is docked.
  bool Start() {
    program = session.Start();
    main = session.WaitForMainWindow(*program);
    return main != 0 && GuiSession::WaitUntil([&] { return Icon() != 0; }, 15s);
  }
  GuiSession::Window Icon() { return session.TrayIcon(*program); }

  // Looks the icon up afresh for each call, since its window changes when the tray does. The 60 ms
  // between repeats is short enough for two clicks to count as one double click; the closing 1 is
  // the mouse button.
  void ClickIcon(int times) {
    session.Xdotool({u"mousemove"_s, u"--window"_s, QString::number(Icon()), u"11"_s, u"11"_s, u"click"_s,
                     u"--repeat"_s, QString::number(times), u"--delay"_s, u"60"_s, u"1"_s});
  }
  // Minimizing hides the window: it lives in the tray until brought back.
  bool MinimizeIntoTray() {
    session.Xdotool({u"windowminimize"_s, QString::number(main)});
    // Not being viewable is not enough, as an iconic window in the task bar is not viewable
    // either; only state 0 tells that the window went into the tray.
    return GuiSession::WaitUntil([&] { return !session.IsViewable(main) && session.WmState(main) == 0; },
                                 15s);
  }
  bool ShownNormalInFront() {
    // All four conditions must hold in the same poll, so a window that is mapped but still behind
    // another one does not pass.
    return GuiSession::WaitUntil(
        [&] {
          return session.IsViewable(main) && session.WmState(main) == 1 &&
                 !session.NetWmState(main).contains(u"_NET_WM_STATE_HIDDEN"_s) &&
                 session.ActiveWindow() == main;
        },
        15s);
  }
  // The tray menu's first row ("Show") or its last ("Exit").
  bool ChooseFromTrayMenu(bool first) {
    return ClickMenuRow(session, main, Icon(), 11, 11, first ? 11 : -11);
  }

  // Declared before program, so that it is destroyed after it and the desktop outlives the process
  // on it.
  GuiSession session;
  std::unique_ptr<GuiSession::Program> program;
  GuiSession::Window main = 0;
};

TEST_F(TrayIconX11Test, ASingleClickDoesNothingAndADoubleClickBringsTheWindowBack) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(MinimizeIntoTray());
  ClickIcon(1);
  // That nothing happens cannot be polled for, so the test waits the time out. The pause also
  // keeps this click from pairing with the first of the next two.
  QThread::msleep(800);  // past the double-click interval
  EXPECT_FALSE(session.IsViewable(main));
  ClickIcon(2);
  EXPECT_TRUE(ShownNormalInFront());
}

TEST_F(TrayIconX11Test, ADoubleClickBringsAShownWindowToTheFront) {
  ASSERT_TRUE(Start());
  FakePlayer other(u"other"_s, u"Other"_s, u"another program"_s);
  ASSERT_NE(other.Window(), 0u);
  session.Xdotool({u"windowactivate"_s, u"--sync"_s, QString::number(other.Window())});
  // The other window must be active first, or ShownNormalInFront could hold without the double
  // click having done anything.
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return session.ActiveWindow() == other.Window(); }, 15s));
  ClickIcon(2);
  EXPECT_TRUE(ShownNormalInFront());
}

TEST_F(TrayIconX11Test, ShowBringsTheWindowBackNotOnTopAndKeepsTheSetting) {
  session.WriteSettings({{u"OnTop"_s, u"True"_s}});
  ASSERT_TRUE(Start());
  const auto above = [&] { return session.NetWmState(main).contains(u"_NET_WM_STATE_ABOVE"_s); };
  // Seen to be above first, so that its absence after Show is a real change.
  ASSERT_TRUE(GuiSession::WaitUntil(above, 15s));
  ASSERT_TRUE(MinimizeIntoTray());
  ASSERT_TRUE(ChooseFromTrayMenu(true));
  EXPECT_TRUE(ShownNormalInFront());
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return !above(); }, 15s));
  // Show lowers the running window only; the stored choice stays True.
  EXPECT_EQ(session.Setting(u"OnTop"_s), u"True"_s);
}

TEST_F(TrayIconX11Test, ExitEndsTheProgramThroughItsShutdown) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(MinimizeIntoTray());
  ASSERT_TRUE(ChooseFromTrayMenu(false));
  EXPECT_EQ(program->WaitForExit(15s), std::optional<int>(0)) << program->Output().constData();
  EXPECT_EQ(Icon(), 0u);
  // SetUp writes none of these keys, so finding them filled shows that the program saved its
  // window's place on the way out.
  for (const QString& key : {u"Top"_s, u"Left"_s, u"Width"_s, u"Height"_s})
    EXPECT_FALSE(session.Setting(key).isEmpty()) << key.toStdString();
}

// Not on the fixture, whose SetUp would start a tray.
TEST(TrayIconWithoutTrayX11Test, TheProgramRunsOnWithoutAnIconAndMinimizesToTheTaskBar) {
  GuiSession session;
  ASSERT_EQ(session.Failure(), QString());
  session.SkipFirstRun();
  const auto program = session.Start();
  const GuiSession::Window main = session.WaitForMainWindow(*program);
  ASSERT_NE(main, 0u);
  session.Xdotool({u"windowminimize"_s, QString::number(main)});
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return session.WmState(main) == 3; }, 15s));
  // State 3 might be just a step on the way to being withdrawn, so it is read again after a pause.
  QThread::msleep(300);
  EXPECT_EQ(session.WmState(main), 3);  // iconic, still in the task bar
  EXPECT_TRUE(program->Running());
}

TEST_F(TrayIconX11Test, ATrayThatGoesBringsTheHiddenWindowBackAndOneThatComesGetsTheIcon) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(MinimizeIntoTray());
  ASSERT_TRUE(session.StopTray());
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return session.IsViewable(main) && session.WmState(main) == 1; }));
  // Without a tray a minimized window stays in the task bar.
  session.Xdotool({u"windowminimize"_s, QString::number(main)});
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return session.WmState(main) == 3; }));
  // Back to normal, so that the last MinimizeIntoTray starts from a shown window.
  session.Xdotool({u"windowactivate"_s, QString::number(main)});
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return session.WmState(main) == 1; }));

  ASSERT_TRUE(session.StartTray());
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return Icon() != 0; }));
  EXPECT_TRUE(MinimizeIntoTray());
}

TEST_F(TrayIconX11Test, AProgramStartedWithoutATrayGetsItsIconWhenOneComes) {
  ASSERT_TRUE(session.StopTray());
  // Started by hand, because Start waits for a docked icon and would return false after 15 s
  // without a tray.
  program = session.Start();
  main = session.WaitForMainWindow(*program);
  ASSERT_NE(main, 0u);
  ASSERT_TRUE(session.StartTray());
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return Icon() != 0; }));
  EXPECT_TRUE(MinimizeIntoTray());
}

}  // namespace
