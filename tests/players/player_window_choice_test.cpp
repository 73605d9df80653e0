// Choosing a player's main window among the windows of its program, as Wine
// shows them: every window named after the exe, helpers and main window alike.
#include "players/PlayerReaders.h"
#include "players/PlayerWindowChoice.h"
#include "support/Doubles.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using Reader = QString (*)(WindowTitles&);
using Windows = std::vector<std::pair<QString, bool>>;  // title, shown

const QString kNotFound = QString::fromLatin1(kWindowNotFound);
// Hidden here, but a row below shows it with the same title and still expects it to be skipped, so
// the title alone rules it out.
const std::pair<QString, bool> kIme{QStringLiteral("Default IME"), false};

// One program's windows, filed under the class the reader asks for. No window of that class itself
// is set, so the reader has to choose from this list.
struct ChoiceCase {
  const char* name;
  Reader read;
  const char* windowClass;
  Windows windows;
  QString expected;
};

// The main window stands first, between and last in turn, so its position cannot decide the
// answer. A helper such as "Winamp Playlist Editor" reads as kNotFound, which is how it loses to a
// window with a song. A hidden main window does not count even though its title holds a song: the
// shown playlist is left, and the answer is kNotFound.
std::vector<ChoiceCase> ChoiceCases() {
  const std::pair<QString, bool> playlist{QStringLiteral("Winamp Playlist Editor"), true};
  const std::pair<QString, bool> equalizer{QStringLiteral("Winamp Equalizer"), true};
  const std::pair<QString, bool> winamp{QStringLiteral("12. Copper Wren - Lantern Song - Winamp"), true};
  const std::pair<QString, bool> xmplayList{QStringLiteral("XMPlay Playlist"), true};
  const std::pair<QString, bool> xmplay{QStringLiteral("Copper Wren - Lantern Song"), true};
  const QString song = QStringLiteral("Copper Wren - Lantern Song");
  const auto winampCase = [](const char* name, Windows windows, QString expected) {
    return ChoiceCase{name, ReadWinampSong, "Winamp v1.x", std::move(windows), std::move(expected)};
  };
  const auto xmplayCase = [](const char* name, Windows windows, QString expected) {
    return ChoiceCase{name, ReadXMPlaySong, "XMPLAY-MAIN", std::move(windows), std::move(expected)};
  };
  return {
      winampCase("main window last", {kIme, playlist, equalizer, winamp}, song),
      winampCase("main window first", {winamp, kIme, playlist, equalizer}, song),
      winampCase("main window between its helpers", {playlist, winamp, equalizer, kIme}, song),
      winampCase("a shown Default IME is passed over too", {{kIme.first, true}, winamp}, song),
      winampCase("paused", {playlist, {QStringLiteral("3. A - B - Winamp [Paused]"), true}},
                 QStringLiteral("A - B")),
      winampCase("idle: no window shows a song", {kIme, playlist, {QStringLiteral("Winamp 5.2"), true}},
                 kNotFound),
      winampCase("the main window hidden", {kIme, playlist, {winamp.first, false}}, kNotFound),
      winampCase("only Wine's helper", {kIme}, kNotFound),
      winampCase("no window of the program", {}, kNotFound),
      // With no window showing a song, the first one left is read as it is.
      winampCase("a helper without the name", {kIme, {QStringLiteral("7. Foo - Bar"), true}},
                 QStringLiteral("Foo - Bar")),

      xmplayCase("main window last", {kIme, xmplayList, xmplay}, song),
      xmplayCase("main window first", {xmplay, xmplayList, kIme}, song),
      xmplayCase("idle", {kIme, xmplayList, {QStringLiteral("XMPlay"), true}}, kNotFound),
      xmplayCase("the main window hidden", {{xmplay.first, false}, xmplayList}, kNotFound),
  };
}

TEST(PlayerWindowChoice, ReadsTheMainWindowAmongItsProgramsWindows) {
  for (const ChoiceCase& c : ChoiceCases()) {
    FakeWindowTitles windows;
    windows.SetProgramWindows(QString::fromLatin1(c.windowClass), c.windows);
    EXPECT_EQ(c.read(windows), c.expected) << c.name;
  }
}

// The choice among the program's windows is a fallback. Here it would find a song, but a window of
// the class exists and its idle title "XMPlay" settles the answer as kNotFound.
TEST(PlayerWindowChoice, AWindowOfTheClassItselfIsTakenAsItIs) {
  FakeWindowTitles windows;
  windows.SetProgramWindows(QStringLiteral("XMPLAY-MAIN"),
                            {{QStringLiteral("Copper Wren - Lantern Song"), true}});
  windows.SetWindow(QStringLiteral("XMPLAY-MAIN"), QStringLiteral("XMPlay"));
  EXPECT_EQ(ReadXMPlaySong(windows), kNotFound);
}

TEST(PlayerWindowChoice, FirstSongWindowElseFirstShownWindow) {
  // Stands in for a reader: a title starting with "s" is a song and comes back unchanged, and
  // kNotFound marks the rest as no song.
  const auto rule = [](const QString& title) { return title.startsWith(u's') ? title : kNotFound; };
  // Each entry tests one step: 1 has a song but is hidden, 2 is shown but bears the name to skip,
  // 3 is the first usable window without a song, 4 is the first usable song, and 5 would win only
  // if a later song replaced an earlier one.
  const std::vector<WindowTitles::ProgramWindow> windows = {
      {1, QStringLiteral("song hidden"), false}, {2, QStringLiteral("Default IME"), true},
      {3, QStringLiteral("helper"), true},       {4, QStringLiteral("song"), true},
      {5, QStringLiteral("song too"), true},
  };
  EXPECT_EQ(ChoosePlayerWindow(windows, rule), 4u);
  // The first three entries hold no shown song, so the first shown window that is not the IME is
  // taken, which is 3.
  EXPECT_EQ(ChoosePlayerWindow({windows.begin(), windows.begin() + 3}, rule), 3u);
  // With just the hidden window and the IME left there is nothing to choose, and 0 means no
  // window.
  EXPECT_EQ(ChoosePlayerWindow({windows.begin(), windows.begin() + 2}, rule), 0u);
}

}  // namespace
