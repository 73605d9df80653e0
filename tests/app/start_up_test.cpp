#include "app/StartUp.h"

#include "app/RecordingShell.h"
#include "support/Doubles.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <map>
#include <optional>

namespace {
using namespace Qt::Literals::StringLiterals;

// The defaults are the result for settings that are not stored, so a row names only what its
// stored texts change.
struct StartUpCase {
  const char* name;
  std::map<QString, QString> stored;
  // What the window and the marks are after the start-up.
  float top = 0, left = 0, width = 5000, height = 5000;
  const char* checkedPlayer = nullptr;
  bool onTopMark = false;
  // Differs from false, which means the window was expressly placed as not topmost.
  std::optional<bool> placedOnTop{};  // nullopt: the placement is not touched
  bool online = true, detect = true;
  QString message{};                     // the start-up's error message, "" for none
  std::map<QString, QString> written{};  // settings after the start-up, beyond the stored ones
};

// The error rows also pin the order of the steps. "abc" as width fails after Top was set to 600,
// so width and height stay 0 and the stored WMP is not marked: the player comes after the
// geometry. With OnTop "yes" XMPlay is already marked, but online and detect stay off, so they
// come later. The OnTop rows show two readings of one text: the mark takes "TRUE" and "-1" as
// true, while the placement happens only for the exact "True" or "False".
const StartUpCase kCases[] = {
    {.name = "empty store", .stored = {}, .written = {{u"FirstRun"_s, u"False"_s}, {u"Online"_s, u"True"_s}}},
    {.name = "negative top", .stored = {{u"Top"_s, u"-48000"_s}, {u"Left"_s, u"1500"_s}}, .left = 1500},
    {.name = "empty left", .stored = {{u"Top"_s, u"300"_s}, {u"Left"_s, u""_s}}, .top = 300},
    {.name = "width -1", .stored = {{u"Width"_s, u"-1"_s}, {u"Height"_s, u"7200"_s}}, .height = 7200},
    {.name = "width 300 has no lower bound", .stored = {{u"Width"_s, u"300"_s}}, .width = 300},
    {.name = "a leading space", .stored = {{u"Height"_s, u" 12"_s}}},
    {.name = "player in lower case", .stored = {{u"Player"_s, u"winamp"_s}}},
    {.name = "player WMP", .stored = {{u"Player"_s, u"WMP"_s}}, .checkedPlayer = "WMP"},
    {.name = "player MPRIS", .stored = {{u"Player"_s, u"MPRIS"_s}}, .checkedPlayer = "MPRIS"},
    {.name = "online in lower case is rewritten",
     .stored = {{u"Online"_s, u"false"_s}},
     .written = {{u"Online"_s, u"True"_s}}},
    {.name = "online off", .stored = {{u"Online"_s, u"False"_s}}, .online = false},
    {.name = "detect empty", .stored = {{u"Detect"_s, u""_s}}},
    {.name = "detect off", .stored = {{u"Detect"_s, u"False"_s}}, .detect = false},
    {.name = "on top empty", .stored = {{u"OnTop"_s, u""_s}}},
    {.name = "on top", .stored = {{u"OnTop"_s, u"True"_s}}, .onTopMark = true, .placedOnTop = true},
    {.name = "not on top", .stored = {{u"OnTop"_s, u"False"_s}}, .placedOnTop = false},
    {.name = "on top in capitals marks only", .stored = {{u"OnTop"_s, u"TRUE"_s}}, .onTopMark = true},
    {.name = "on top as a number marks only", .stored = {{u"OnTop"_s, u"-1"_s}}, .onTopMark = true},
    {.name = "on top unreadable",
     .stored = {{u"OnTop"_s, u"yes"_s}, {u"Player"_s, u"XMPlay"_s}},
     .checkedPlayer = "XMPlay",
     .online = false,
     .detect = false,
     .message = u"ERRORType mismatch 13444"_s},
    {.name = "geometry no number",
     .stored = {{u"Top"_s, u"600"_s}, {u"Width"_s, u"abc"_s}, {u"Player"_s, u"WMP"_s}},
     .top = 600,
     .width = 0,
     .height = 0,
     .online = false,
     .detect = false,
     .message = u"ERRORType mismatch 13444"_s},
};

// A name other than the first three gives the MPRIS mark, so pass only the four player names.
bool checked(const MainState& state, const char* player) {
  const QString name = QString::fromLatin1(player);
  if (name == "Winamp"_L1) return state.winampItem.checked;
  if (name == "WMP"_L1) return state.wmpItem.checked;
  if (name == "XMPlay"_L1) return state.xmplayItem.checked;
  return state.mprisItem.checked;
}

TEST(StartUp, SettingsAreReadByTheirRules) {
  for (const StartUpCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TestServices t;
    for (const auto& [key, value] : c.stored) t.settings.SaveSetting(key, value);
    // Keeps the first-run greeting out of the rows that store something. The empty row is left
    // alone, since it checks that FirstRun gets written.
    if (!c.stored.count(u"FirstRun"_s) && !c.stored.empty())
      t.settings.SaveSetting(u"FirstRun"_s, u"False"_s);
    RecordingShell shell;
    MainState state;

    EXPECT_EQ(OnStartUp(state, t.services, shell), StartUpOutcome::ShowWindow);

    EXPECT_EQ(shell.Geometry(GeometryKey::Top), c.top);
    EXPECT_EQ(shell.Geometry(GeometryKey::Left), c.left);
    EXPECT_EQ(shell.Geometry(GeometryKey::Width), c.width);
    EXPECT_EQ(shell.Geometry(GeometryKey::Height), c.height);
    // A null checkedPlayer expects all four marks off, and the && keeps it from being compared.
    // QByteArray makes the comparison one of characters, not of pointers.
    for (const char* player : {"Winamp", "WMP", "XMPlay", "MPRIS"})
      EXPECT_EQ(checked(state, player), c.checkedPlayer && QByteArray(player) == c.checkedPlayer) << player;
    EXPECT_EQ(state.alwaysOnTopItem.checked, c.onTopMark);
    // The recorded calls are needed here: the topmost flag alone could not tell an untouched
    // placement from one set to false.
    const bool placed = shell.calls.contains(u"topmost"_s) || shell.calls.contains(u"not topmost"_s);
    EXPECT_EQ(placed, c.placedOnTop.has_value());
    if (c.placedOnTop) {
      EXPECT_EQ(shell.topmost, *c.placedOnTop);
    }
    EXPECT_EQ(state.onlineModeItem.checked, c.online);
    EXPECT_EQ(state.detectSongsItem.checked, c.detect);
    EXPECT_EQ(state.pollTimer.enabled, c.detect);
    // Compares the whole list, so an extra message fails a row as well as a wrong one.
    EXPECT_EQ(t.messages.shown, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    for (const auto& [key, value] : c.written)
      EXPECT_EQ(t.settings.GetSetting(key), value) << key.toStdString();
  }
}

TEST(StartUp, StepsRunInOrderAndTheFirstRunIsGreetedOnce) {
  TestServices t;
  RecordingShell shell;
  MainState state;
  OnStartUp(state, t.services, shell);
  // The list must match exactly, so a placement call would fail it too: OnTop is not stored here
  // and the placement is left alone.
  EXPECT_EQ(shell.calls, (QStringList{u"information"_s, u"tray"_s, u"geometry Top"_s, u"geometry Left"_s,
                                      u"geometry Width"_s, u"geometry Height"_s}));
  EXPECT_EQ(shell.informationTitles, QStringList{u"Cantavo - First time run-info"_s});
  // Seven parts mean six line breaks.
  EXPECT_EQ(shell.informationTexts.value(0).split(u"\r\n"_s).size(), 7);
  EXPECT_TRUE(shell.informationTexts.value(0).endsWith(ProjectWebAddress()));
  EXPECT_EQ(t.settings.GetSetting(u"FirstRun"_s), u"False"_s);

  // Shell and state are new but the services are the same, so only the stored FirstRun can hold
  // back the second greeting.
  RecordingShell again;
  MainState next;
  OnStartUp(next, t.services, again);
  EXPECT_FALSE(again.calls.contains(u"information"_s));
}

TEST(StartUp, DetectionPollsOnceAtOnce) {
  TestServices t;
  t.settings.SaveSetting(u"FirstRun"_s, u"False"_s);
  t.settings.SaveSetting(u"Player"_s, u"XMPlay"_s);
  t.settings.SaveSetting(u"Online"_s, u"False"_s);
  // The window has to exist before the start-up: no timer is run in this test, so the song can
  // only come from a look taken inside OnStartUp.
  t.windows.SetWindow(u"XMPLAY-MAIN"_s, u"Artist - Song"_s);
  RecordingShell shell;
  MainState state;
  OnStartUp(state, t.services, shell);
  EXPECT_EQ(state.lastPlayerSong, u"Artist - Song"_s);
  EXPECT_TRUE(state.pollTimer.enabled);
}

// The first look at the bus is a tick's: the bus is asked, and the look waits
// for its answer.
TEST(StartUp, DetectionOfAnMprisPlayerAsksTheBusWithoutWaiting) {
  TestServices t;
  t.settings.SaveSetting(u"FirstRun"_s, u"False"_s);
  t.settings.SaveSetting(u"Player"_s, u"MPRIS"_s);
  RecordingShell shell;
  MainState state;
  OnStartUp(state, t.services, shell);
  ASSERT_TRUE(state.mprisItem.checked);
  EXPECT_EQ(t.mpris.requests, 1);
  EXPECT_EQ(t.mpris.reads, 0);
  EXPECT_TRUE(state.pollTimer.enabled);
}

TEST(StartUp, SecondCopyEndsWithoutWritingAnything) {
  TestServices t;
  RecordingShell shell;
  shell.previousInstance = true;
  MainState state;
  EXPECT_EQ(OnStartUp(state, t.services, shell), StartUpOutcome::EndProgram);
  EXPECT_EQ(t.messages.shown, QStringList{u"Cantavo is already running."_s});
  // Forwarding is the only shell call: no tray, no greeting and no geometry for the second copy.
  EXPECT_EQ(shell.calls, QStringList{u"forward"_s});
  EXPECT_FALSE(QFile::exists(t.dir.path() + u"/Cantavo.conf"_s));
}

TEST(StartUp, LyricsFolderIsMadeWithItsParentsUnlessTheNameIsTaken) {
  {
    TestServices t;
    t.settings.SaveSetting(u"FirstRun"_s, u"False"_s);
    // Several levels below the temporary folder, so the missing parents have to be made too.
    LyricsStore store(t.dir.path() + u"/data/Cantavo/lyrics"_s);
    // Built by hand to put this store in the place of the one in TestServices; the other services
    // are still those of t, so its messages and settings can be checked as usual.
    Services services{store, t.settings, t.browser, t.fetcher, t.messages, t.windows, t.mpris};
    RecordingShell shell;
    MainState state;
    OnStartUp(state, services, shell);
    EXPECT_TRUE(QFileInfo(store.Folder()).isDir());
    EXPECT_TRUE(t.messages.shown.isEmpty());
  }
  {
    // A file of that name: left alone, and no failure.
    TestServices t;
    t.settings.SaveSetting(u"FirstRun"_s, u"False"_s);
    QFile file(t.dir.path() + u"/taken"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    LyricsStore store(file.fileName());
    Services services{store, t.settings, t.browser, t.fetcher, t.messages, t.windows, t.mpris};
    RecordingShell shell;
    MainState state;
    OnStartUp(state, services, shell);
    EXPECT_TRUE(QFileInfo(file.fileName()).isFile());
    EXPECT_TRUE(t.messages.shown.isEmpty());
    // The height is the last geometry step, so its call shows that the start-up went on past the
    // folder.
    EXPECT_TRUE(shell.calls.contains(u"geometry Height"_s));
  }
  {
    // A folder that cannot be made: the error message, and the steps after it skipped.
    TestServices t;
    t.settings.SaveSetting(u"FirstRun"_s, u"False"_s);
    QFile file(t.dir.path() + u"/plain-file"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A path below a regular file can't become a folder whatever the user's rights, so this fails
    // even when the tests run as root.
    LyricsStore store(file.fileName() + u"/lyrics"_s);
    Services services{store, t.settings, t.browser, t.fetcher, t.messages, t.windows, t.mpris};
    RecordingShell shell;
    MainState state;
    OnStartUp(state, services, shell);
    EXPECT_EQ(t.messages.shown, QStringList{u"ERRORPath/File access error 75444"_s});
    // Not even the tray call is there, so the folder is made before the first recorded shell step.
    EXPECT_TRUE(shell.calls.isEmpty());
    EXPECT_FALSE(state.onlineModeItem.checked);
  }
}

// The texts name the README that is there: the installed one beside the
// program's prefix, else the source tree's (the program in its build folder).
TEST(StartUp, ReadmeAddressNamesTheReadmeThatIsThere) {
  QTemporaryDir prefix;
  ASSERT_TRUE(QDir(prefix.path()).mkpath(u"bin"_s));
  const QString bin = prefix.path() + u"/bin"_s;
  // The prefix holds only an empty bin folder at this point, which leaves the README of the source
  // tree.
  const QString source = ReadmeAddress(bin);
  ASSERT_TRUE(source.startsWith(u"file://"_s)) << source.toStdString();
  EXPECT_TRUE(QFileInfo::exists(QUrl(source).toLocalFile())) << source.toStdString();
  EXPECT_FALSE(source.startsWith(QUrl::fromLocalFile(prefix.path()).toString()));

  ASSERT_TRUE(QDir(prefix.path()).mkpath(u"share/doc/Cantavo"_s));
  QFile readme(prefix.path() + u"/share/doc/Cantavo/README.md"_s);
  ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
  readme.close();
  // The same argument now gives another address, so the answer has to be looked up at each call
  // and not kept from the first.
  EXPECT_EQ(ReadmeAddress(bin), QUrl::fromLocalFile(readme.fileName()).toString());
}

}  // namespace
