// Players under Wine on a real X server: every window of the program carries
// the exe name as its WM_CLASS, so the reader must tell the main window from
// the program's helpers (Wine's hidden "Default IME", a playlist, an
// equalizer), whatever their stacking order, with and without a manager.
#include "platform/X11WindowTitles.h"
#include "players/PlayerReaders.h"
#include "support/FakePlayer.h"
#include "support/ScopedEnv.h"
#include "support/WindowManager.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Reader = QString (*)(WindowTitles&);
using Window = FakePlayer::WindowSpec;

const QString kNotFound = QString::fromLatin1(kWindowNotFound);
const Window kIme{u"Default IME"_s, true};
const Window kPlaylist{u"Winamp Playlist Editor"_s};
const Window kEqualizer{u"Winamp Equalizer"_s};
const Window kWinamp{u"12. Copper Wren - Lantern Song - Winamp"_s, false, true};
const Window kXMPlayList{u"XMPlay Playlist"_s};
const Window kXMPlay{u"Copper Wren - Lantern Song"_s, false, true};

struct ProgramCase {
  const char* name;
  const char* exe;
  Reader read;
  std::vector<Window> windows;  // from the bottom of the stack up
  QString expected;
};

std::vector<ProgramCase> ProgramCases() {
  const QString song = u"Copper Wren - Lantern Song"_s;
  return {
      {"winamp: main window on top",
       "winamp.exe",
       ReadWinampSong,
       {kIme, kPlaylist, kEqualizer, kWinamp},
       song},
      {"winamp: main window at the bottom",
       "winamp.exe",
       ReadWinampSong,
       {kWinamp, kIme, kPlaylist, kEqualizer},
       song},
      {"winamp: main window between",
       "winamp.exe",
       ReadWinampSong,
       {kPlaylist, kIme, kWinamp, kEqualizer},
       song},
      {"winamp: idle", "winamp.exe", ReadWinampSong, {kIme, kPlaylist, Window{u"Winamp 5.2"_s}}, kNotFound},
      {"winamp: only Wine's helper", "winamp.exe", ReadWinampSong, {kIme}, kNotFound},
      {"winamp: exe name in capitals", "WINAMP.EXE", ReadWinampSong, {kIme, kPlaylist, kWinamp}, song},
      {"xmplay: main window on top", "xmplay.exe", ReadXMPlaySong, {kIme, kXMPlayList, kXMPlay}, song},
      {"xmplay: main window at the bottom", "xmplay.exe", ReadXMPlaySong, {kXMPlay, kXMPlayList, kIme}, song},
      {"xmplay: idle", "xmplay.exe", ReadXMPlaySong, {kXMPlayList, Window{u"XMPlay"_s}, kIme}, kNotFound},
  };
}

class WinePlayerWindows : public testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(xvfb_.Display().empty()) << "Xvfb did not start"; }

  // Every case on the desktop as it is; with a manager, once it lists the shown windows.
  void ExpectEveryCase(WindowManager* manager) {
    for (const ProgramCase& c : ProgramCases()) {
      SCOPED_TRACE(c.name);
      FakePlayer other(u"xterm"_s, u"XTerm"_s, u"1. Not - A Player - Winamp"_s);
      FakePlayer player(QString::fromLatin1(c.exe), QString::fromLatin1(c.exe), c.windows);
      ASSERT_EQ(player.Windows().size(), c.windows.size());
      if (manager) {
        ASSERT_TRUE(manager->WaitManaged(ShownWindows(player, c.windows)));
      }
      EXPECT_EQ(c.read(titles_), c.expected);
    }
  }

  static std::vector<std::uint32_t> ShownWindows(const FakePlayer& player,
                                                 const std::vector<Window>& windows) {
    std::vector<std::uint32_t> shown;
    for (std::size_t i = 0; i < windows.size(); ++i)
      if (!windows[i].hidden) shown.push_back(player.Windows()[i]);
    return shown;
  }

  Xvfb xvfb_;
  ScopedEnv display_{"DISPLAY", QByteArray::fromStdString(xvfb_.Display())};
  X11WindowTitles titles_;
};

TEST_F(WinePlayerWindows, WithoutAWindowManager) { ExpectEveryCase(nullptr); }

TEST_F(WinePlayerWindows, WithAWindowManager) {
  WindowManager openbox;
  ASSERT_TRUE(openbox.Running()) << "openbox did not start";
  ExpectEveryCase(&openbox);
}

TEST_F(WinePlayerWindows, AMinimizedPlayerStillCounts) {
  WindowManager openbox;
  ASSERT_TRUE(openbox.Running()) << "openbox did not start";
  FakePlayer player(u"winamp.exe"_s, u"winamp.exe"_s, {kIme, kPlaylist, kWinamp});
  ASSERT_TRUE(openbox.WaitManaged({player.Windows()[1], player.Windows()[2]}));
  ASSERT_TRUE(openbox.Minimize(player.Windows()[2]));
  EXPECT_EQ(ReadWinampSong(titles_), u"Copper Wren - Lantern Song"_s);
  ASSERT_TRUE(player.SetTitle(u"13. Copper Wren - Tin Lamp - Winamp"_s));
  EXPECT_EQ(ReadWinampSong(titles_), u"Copper Wren - Tin Lamp"_s);
}

// A window of the class itself is the player's, before any program's window.
TEST_F(WinePlayerWindows, AWindowOfTheClassComesFirst) {
  FakePlayer wine(u"xmplay.exe"_s, u"xmplay.exe"_s, {kIme, kXMPlay});
  FakePlayer native(u"xmplay"_s, u"XMPLAY-MAIN"_s, u"XMPlay"_s);
  EXPECT_EQ(ReadXMPlaySong(titles_), kNotFound);
  native.Close();
  EXPECT_EQ(ReadXMPlaySong(titles_), u"Copper Wren - Lantern Song"_s);
}

// The backend asks the program's windows found last again while no window
// comes or goes; a window that came, or one that no longer carries the
// program's name, must still be seen.
TEST_F(WinePlayerWindows, TheProgramsWindowsFoundLastAreCheckedAfresh) {
  FakePlayer helpers(u"xmplay.exe"_s, u"xmplay.exe"_s, {kIme, kXMPlayList});
  EXPECT_EQ(ReadXMPlaySong(titles_), kNotFound);
  FakePlayer main(u"xmplay.exe"_s, u"xmplay.exe"_s, {kXMPlay});
  EXPECT_EQ(ReadXMPlaySong(titles_), u"Copper Wren - Lantern Song"_s);

  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(c));
  const QByteArray xterm("xterm\0XTerm\0", 12);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, main.Window(), XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      std::uint32_t(xterm.size()), xterm.constData());
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  xcb_disconnect(c);
  EXPECT_EQ(ReadXMPlaySong(titles_), kNotFound);
}

}  // namespace
