// The real program on a private desktop with openbox: start-up, the single
// copy, the stored geometry, the options menu, always on top, minimizing and
// the right-click rule, watched from outside.
#include "support/GuiSession.h"
#include "support/GuiSteps.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// The tests drive the running program through its window, keys and menu, then judge it by window
// states, settings values and exit codes. The fixture owns a session, and each test starts its
// copies in it, through StartMain where the main window is expected straight away. What a test
// does takes effect in another process, so results are mostly polled for with a time limit rather
// than read once. A test that starts the program again ends the earlier run first, unless a second
// or a killed copy is its subject.
class MainWindowTest : public ::testing::Test {
protected:
  // For items at the top level of the menu. An item in a submenu needs its whole path, as in
  // {"Player", "WMP"}, and goes to ChooseOptionsMenuItem directly.
  bool Choose(GuiSession::Window window, const QString& caption) {
    return ChooseOptionsMenuItem(session, window, {caption});
  }
  // A fatal failure here makes GoogleTest skip the test body, so no test runs on a desktop that
  // did not come up.
  void SetUp() override { ASSERT_EQ(session.Failure(), QString()); }

  // Starts the program and waits for its main window.
  GuiSession::Window StartMain(std::unique_ptr<GuiSession::Program>& program, const QStringList& args = {}) {
    // The new copy is started before the assignment destroys the object the pointer held, so an
    // earlier program must have ended by now or the new one meets it as a second copy.
    program = session.Start(args);
    const GuiSession::Window window = session.WaitForMainWindow(*program);
    // ASSERT_NE cannot stand in a function that returns a value. The caller gets 0 on failure and
    // has to stop the test itself.
    EXPECT_NE(window, 0u) << program->Output().constData();
    return window;
  }

  // Closes the window by its close box and waits for the program to end.
  void CloseAndWait(GuiSession::Program& program, GuiSession::Window window) {
    // The wait for the exit also makes the settings written at exit ready to be read when this
    // returns.
    session.Close(window);
    EXPECT_EQ(program.WaitForExit(), 0) << program.Output().constData();
  }

  // The program writes the file in its own time, so a single read straight after a menu choice
  // could still see the old value.
  bool WaitForSetting(const QString& key, const QString& value) {
    return GuiSession::WaitUntil([&] { return session.Setting(key) == value; }, 5s);
  }

  // GoogleTest builds a new fixture for each test, so no settings carry over. Programs held in a
  // test's local variables are destroyed before this member.
  GuiSession session;
};

TEST_F(MainWindowTest, FirstStartGreetsOnceThenNeverAgain) {
  auto program = session.Start();
  const GuiSession::Window greeting = session.WaitForDialog(*program, u"Cantavo - First time run-info"_s);
  ASSERT_NE(greeting, 0u);
  EXPECT_TRUE(session.NetWmState(greeting).contains(u"_NET_WM_STATE_ABOVE"_s));
  // The start-up waits for the greeting: nothing written yet, no main window.
  EXPECT_EQ(session.Setting(u"FirstRun"_s), QString());
  // With a wait of 0 ms this asks about the present moment. It means something only because the
  // greeting is already known to be up.
  EXPECT_EQ(session.WaitForMainWindow(*program, 0ms), 0u);
  ASSERT_TRUE(session.Keys({u"Return"_s}));

  const GuiSession::Window window = session.WaitForMainWindow(*program);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(session.Title(window), u"Cantavo"_s);
  EXPECT_EQ(session.Setting(u"FirstRun"_s), u"False"_s);
  EXPECT_EQ(session.Setting(u"Online"_s), u"True"_s);
  EXPECT_TRUE(QFileInfo(session.LyricsFolder()).isDir());
  // The first run has to be over before the next start, which would otherwise be a second copy and
  // show no main window.
  CloseAndWait(*program, window);

  std::unique_ptr<GuiSession::Program> again;
  ASSERT_NE(StartMain(again), 0u);
  EXPECT_FALSE(session.HasDialog(*again, u"Cantavo - First time run-info"_s));
}

TEST_F(MainWindowTest, SecondCopyTellsAndEndsLeavingTheFirstAlone) {
  session.SkipFirstRun();
  std::unique_ptr<GuiSession::Program> first;
  const GuiSession::Window window = StartMain(first);
  ASSERT_NE(window, 0u);
  // Minimized first so that coming forward can be seen: a window already in view would pass the
  // check below without the first copy doing anything.
  ASSERT_TRUE(session.Xdotool({u"windowminimize"_s, QString::number(window)}));
  ASSERT_TRUE(
      GuiSession::WaitUntil([&] { return session.NetWmState(window).contains(u"_NET_WM_STATE_HIDDEN"_s); }));
  const QString settingsBefore = session.SettingsFileText();

  auto second = session.Start();
  const GuiSession::Window told = session.WaitForDialog(*second, u"Cantavo"_s);
  ASSERT_NE(told, 0u);
  // The box has the same title as a main window, so this makes sure that the second copy has put
  // up nothing but the box.
  EXPECT_EQ(session.WaitForMainWindow(*second, 0ms), 0u);
  ASSERT_TRUE(session.Keys({u"Return"_s}));
  EXPECT_EQ(second->WaitForExit(), 0);

  // The first copy is untouched but for coming forward.
  EXPECT_TRUE(first->Running());
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return session.IsViewable(window); }, 5s));
  EXPECT_FALSE(session.NetWmState(window).contains(u"_NET_WM_STATE_HIDDEN"_s));
  EXPECT_EQ(session.SettingsFileText(), settingsBefore);
}

TEST_F(MainWindowTest, LockOfACrashedCopyIsTakenOver) {
  session.SkipFirstRun();
  std::unique_ptr<GuiSession::Program> crashed;
  ASSERT_NE(StartMain(crashed), 0u);
  crashed->Kill();

  std::unique_ptr<GuiSession::Program> next;
  const GuiSession::Window window = StartMain(next);
  ASSERT_NE(window, 0u);
  // A box of this title is how a copy says that another is running. Its absence, together with the
  // main window, shows that the dead copy no longer counts.
  EXPECT_FALSE(session.HasDialog(*next, u"Cantavo"_s));
}

// What the window needs before its first paint is all it loads: the web's
// client library waits for the first download, the tag reader for the first
// music file read, the single-copy socket needs no network library, and the
// icon no image plugins.
TEST_F(MainWindowTest, TheWindowLoadsNoLibraryItDoesNotUseYet) {
  session.SkipFirstRun();
  std::unique_ptr<GuiSession::Program> program;
  const GuiSession::Window window = StartMain(program);
  ASSERT_NE(window, 0u);
  // The kernel lists the files mapped into a process here, shared libraries by their path. It is a
  // picture of this moment, so it has to be taken while the program runs and before the test makes
  // it do anything.
  QFile maps(u"/proc/%1/maps"_s.arg(program->Pid()));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  // These are looked for as parts of a path, so a library's version suffix does not matter, and
  // "/imageformats/" catches any plugin from that folder.
  for (const char* library : {"libcurl", "cantavo-tags", "libtag", "libQt6Network", "/imageformats/"})
    EXPECT_FALSE(mapped.contains(library)) << library;
  CloseAndWait(*program, window);
}

TEST_F(MainWindowTest, GeometryIsWrittenAtExitAndRestored) {
  // Twips at 96 dots per inch, 15 a pixel: the frame at (200, 100), 400 by 500.
  session.WriteSettings({{u"FirstRun"_s, u"False"_s},
                         {u"Top"_s, u"1500"_s},
                         {u"Left"_s, u"3000"_s},
                         {u"Width"_s, u"6000"_s},
                         {u"Height"_s, u"7500"_s}});
  std::unique_ptr<GuiSession::Program> program;
  GuiSession::Window window = StartMain(program);
  ASSERT_NE(window, 0u);
  // QRect takes x before y, so Left comes first: 3000 / 15 = 200, Top 1500 / 15 = 100, then 6000 /
  // 15 = 400 and 7500 / 15 = 500.
  EXPECT_TRUE(
      GuiSession::WaitUntil([&] { return session.FrameGeometry(window) == QRect(200, 100, 400, 500); }, 5s))
      << session.FrameGeometry(window).x() << ',' << session.FrameGeometry(window).y() << ' '
      << session.FrameGeometry(window).width() << 'x' << session.FrameGeometry(window).height();
  CloseAndWait(*program, window);
  // All four values are multiples of 15, so the way to pixels and back loses nothing and the texts
  // must match exactly.
  EXPECT_EQ(session.Setting(u"Top"_s), u"1500"_s);
  EXPECT_EQ(session.Setting(u"Left"_s), u"3000"_s);
  EXPECT_EQ(session.Setting(u"Width"_s), u"6000"_s);
  EXPECT_EQ(session.Setting(u"Height"_s), u"7500"_s);

  // Moved by the user, then ended by the session's end (SIGTERM): the new place is kept.
  window = StartMain(program);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(
      GuiSession::WaitUntil([&] { return session.FrameGeometry(window) == QRect(200, 100, 400, 500); }, 5s));
  ASSERT_TRUE(session.Xdotool({u"windowmove"_s, QString::number(window), u"50"_s, u"60"_s}));
  // The window manager decides where the frame lands, so the test waits only for it to leave the
  // old place and then measures it, instead of expecting (50, 60).
  ASSERT_TRUE(
      GuiSession::WaitUntil([&] { return session.FrameGeometry(window).topLeft() != QPoint(200, 100); }, 5s));
  const QRect moved = session.FrameGeometry(window);
  program->Terminate();
  EXPECT_EQ(program->WaitForExit(), 0);
  // Pixels go back to twips: a frame whose top is at 60 is stored as 60 * 15 = 900.
  EXPECT_EQ(session.Setting(u"Top"_s), QString::number(moved.top() * 15));
  EXPECT_EQ(session.Setting(u"Left"_s), QString::number(moved.left() * 15));
  EXPECT_EQ(session.Setting(u"Width"_s), u"6000"_s);
}

TEST_F(MainWindowTest, AlwaysOnTopSetsAndClearsAboveInPlace) {
  session.SkipFirstRun();
  std::unique_ptr<GuiSession::Program> program;
  const GuiSession::Window window = StartMain(program);
  ASSERT_NE(window, 0u);
  // The item is a toggle, so the test needs to know that it starts off; otherwise the first choice
  // would clear the state.
  EXPECT_FALSE(session.NetWmState(window).contains(u"_NET_WM_STATE_ABOVE"_s));

  ASSERT_TRUE(Choose(window, u"Always on top"_s));
  EXPECT_TRUE(
      GuiSession::WaitUntil([&] { return session.NetWmState(window).contains(u"_NET_WM_STATE_ABOVE"_s); }));
  EXPECT_TRUE(WaitForSetting(u"OnTop"_s, u"True"_s));
  ASSERT_TRUE(Choose(window, u"Always on top"_s));
  EXPECT_TRUE(
      GuiSession::WaitUntil([&] { return !session.NetWmState(window).contains(u"_NET_WM_STATE_ABOVE"_s); }));
  EXPECT_TRUE(WaitForSetting(u"OnTop"_s, u"False"_s));
  // The same window throughout, never unmapped and mapped anew.
  EXPECT_TRUE(session.IsViewable(window));
  // The third choice leaves the option on, and its write is awaited before closing, so that the
  // next start has True to read.
  ASSERT_TRUE(Choose(window, u"Always on top"_s));
  EXPECT_TRUE(WaitForSetting(u"OnTop"_s, u"True"_s));
  CloseAndWait(*program, window);

  // At the next start the window is placed on top at once.
  const GuiSession::Window next = StartMain(program);
  ASSERT_NE(next, 0u);
  EXPECT_TRUE(
      GuiSession::WaitUntil([&] { return session.NetWmState(next).contains(u"_NET_WM_STATE_ABOVE"_s); }));
}

TEST_F(MainWindowTest, MinimizedWithoutATrayIconStaysInTheTaskBar) {
  session.SkipFirstRun();
  std::unique_ptr<GuiSession::Program> program;
  const GuiSession::Window window = StartMain(program);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.Xdotool({u"windowminimize"_s, QString::number(window)}));
  ASSERT_TRUE(
      GuiSession::WaitUntil([&] { return session.NetWmState(window).contains(u"_NET_WM_STATE_HIDDEN"_s); }));
  // Still a managed window that the task bar can bring back, not withdrawn.
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return session.WaitForMainWindow(*program, 0ms) == 0; }, 1s));
  // This uses the id taken at the start, so it is the same window that has to come back.
  ASSERT_TRUE(session.Xdotool({u"windowactivate"_s, QString::number(window)}));
  EXPECT_NE(session.WaitForMainWindow(*program, 5s), 0u);
  EXPECT_FALSE(session.NetWmState(window).contains(u"_NET_WM_STATE_HIDDEN"_s));
}

TEST_F(MainWindowTest, OptionItemsWriteTheirSettings) {
  session.SkipFirstRun();
  std::unique_ptr<GuiSession::Program> program;
  const GuiSession::Window window = StartMain(program);
  ASSERT_NE(window, 0u);

  const char* players[] = {"Winamp", "WMP", "XMPlay", "MPRIS"};
  // The order is WMP, MPRIS, Winamp, XMPlay. No item is chosen twice running, and XMPlay ends up
  // checked, which the step after the loop relies on.
  for (int row : {1, 3, 0, 2}) {
    ASSERT_TRUE(ChooseOptionsMenuItem(session, window, {u"Player"_s, QString::fromLatin1(players[row])}));
    EXPECT_TRUE(WaitForSetting(u"Player"_s, QString::fromLatin1(players[row]))) << players[row];
  }
  // The checked item again: nothing is written.
  session.WriteSettings({{u"Player"_s, u"untouched"_s}});
  ASSERT_TRUE(ChooseOptionsMenuItem(session, window, {u"Player"_s, u"XMPlay"_s}));
  // This choice serves as a marker: once its write is seen, the program has also dealt with the
  // choice before it, and an unchanged Player is a result rather than a look taken too early.
  ASSERT_TRUE(Choose(window, u"Online mode"_s));
  ASSERT_TRUE(WaitForSetting(u"Online"_s, u"False"_s));
  EXPECT_EQ(session.Setting(u"Player"_s), u"untouched"_s);

  ASSERT_TRUE(Choose(window, u"Online mode"_s));
  EXPECT_TRUE(WaitForSetting(u"Online"_s, u"True"_s));
  ASSERT_TRUE(Choose(window, u"Detect songs"_s));
  EXPECT_TRUE(WaitForSetting(u"Detect"_s, u"False"_s));
  ASSERT_TRUE(Choose(window, u"Detect songs"_s));
  EXPECT_TRUE(WaitForSetting(u"Detect"_s, u"True"_s));
  // Left off at closing on purpose. After the restart one choice must give True; an item that had
  // come up checked would write False instead.
  ASSERT_TRUE(Choose(window, u"Use LRCLIB"_s));
  EXPECT_TRUE(WaitForSetting(u"UseLrclib"_s, u"False"_s));
  CloseAndWait(*program, window);

  // Marks come back from the store: the items flip from what was stored.
  const GuiSession::Window next = StartMain(program);
  ASSERT_NE(next, 0u);
  ASSERT_TRUE(Choose(next, u"Use LRCLIB"_s));
  EXPECT_TRUE(WaitForSetting(u"UseLrclib"_s, u"True"_s));
}

TEST_F(MainWindowTest, HelpIsAnInformationBoxAboveAllWindows) {
  session.SkipFirstRun();
  std::unique_ptr<GuiSession::Program> program;
  const GuiSession::Window window = StartMain(program);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(Choose(window, u"Help"_s));
  const GuiSession::Window help = session.WaitForDialog(*program, u"Cantavo 0.8"_s);
  ASSERT_NE(help, 0u);
  EXPECT_TRUE(session.NetWmState(help).contains(u"_NET_WM_STATE_ABOVE"_s));
  EXPECT_TRUE(session.NetWmState(help).contains(u"_NET_WM_STATE_MODAL"_s));
  ASSERT_TRUE(session.Keys({u"Return"_s}));
  // The box closes some time after the key press, so its disappearance is polled for.
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return !session.HasDialog(*program, u"Cantavo 0.8"_s); }, 5s));
}

TEST_F(MainWindowTest, CommandLineAnswersWithoutTouchingAnything) {
  for (const QString& option : {u"--help"_s, u"--version"_s}) {
    QProcess cantavo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);  // needs no desktop
    // Keeps Qt from picking another platform. With X11 fixed and no DISPLAY, an attempt to open
    // the GUI would fail and show in the exit code.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    // The folder above the one that holds the settings file, so that a write by this process would
    // land where the last check looks.
    environment.insert(u"XDG_CONFIG_HOME"_s, QFileInfo(session.SettingsFile()).path() + u"/.."_s);
    cantavo.setProcessEnvironment(environment);
    cantavo.start(QStringLiteral(CANTAVO_BIN_DIR "/cantavo"), {option});
    // The result is also false if the process could not be started, so the exit code below belongs
    // to a real run.
    ASSERT_TRUE(cantavo.waitForFinished(10000));
    EXPECT_EQ(cantavo.exitCode(), 0) << cantavo.readAllStandardError().constData();
    const QByteArray out = cantavo.readAllStandardOutput();
    EXPECT_TRUE(option == u"--help"_s ? out.contains("--version") : out.startsWith("Cantavo 0.8"))
        << out.constData();
  }
  // This test writes no settings of its own, so a file found here could only come from one of the
  // two runs.
  EXPECT_FALSE(QFile::exists(session.SettingsFile()));
}

}  // namespace
