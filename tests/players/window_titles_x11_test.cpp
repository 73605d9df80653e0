// The player readers on a real X server: fake-player windows on a private Xvfb,
// read through the X11 backend the program uses.
#include "platform/X11WindowTitles.h"
#include "players/PlayerReaders.h"
#include "support/CliRun.h"
#include "support/FakePlayer.h"
#include "support/ScopedEnv.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kNotFound = QString::fromLatin1(kWindowNotFound);
using Reader = QString (*)(WindowTitles&);

// Another client of the display: does what a window manager, or a program
// that keeps its titles apart, would do.
class OtherClient {
public:
  // xcb_connect returns an object even when it fails, so the error has to be asked for. The early
  // return then leaves root_ at 0, which makes Connected() false, and the destructor still has an
  // object to release.
  OtherClient() : c_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(c_)) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const char name[] = "_NET_CLIENT_LIST";
    // The 0 asks the server to create the atom if nobody has yet, as on a bare Xvfb where no
    // window manager has run. The reply is the caller's to free.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr);
    clientList_ = reply ? reply->atom : 0;
    std::free(reply);
  }
  ~OtherClient() { xcb_disconnect(c_); }

  bool Connected() const { return root_ != 0 && clientList_ != 0; }

  // Replaces the whole list on the root window. The count is in 32-bit items, not bytes.
  void SetClientList(const std::vector<xcb_window_t>& windows) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, clientList_, XCB_ATOM_WINDOW, 32,
                        std::uint32_t(windows.size()), windows.data());
    Sync();
  }
  // Deleting the property differs from listing no windows: without it the backend goes back to the
  // root's children.
  void RemoveClientList() {
    xcb_delete_property(c_, root_, clientList_);
    Sync();
  }
  // A top-level window without WM_CLASS, like a reparenting manager's frame.
  xcb_window_t CreateWindow() {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    const xcb_window_t window = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 300, 60, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(c_, window);
    Sync();
    return window;
  }
  void Reparent(xcb_window_t window, xcb_window_t parent) {
    xcb_reparent_window(c_, window, parent, 0, 20);
    Sync();
  }
  // Both names travel in one value, each ended by a zero byte, so the caller must pass a
  // QByteArray whose size covers the inner zero.
  void SetWmClass(xcb_window_t window, const QByteArray& instanceAndClass) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        std::uint32_t(instanceAndClass.size()), instanceAndClass.constData());
    Sync();
  }
  void SetWmName(xcb_window_t window, const QByteArray& latin1) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::uint32_t(latin1.size()), latin1.constData());
    Sync();
  }

private:
  // Waits for a reply to a harmless request. The server handles one connection's requests in
  // order, so once the reply is here the changes before it are done and the backend, on another
  // connection, will see them. The reply itself is not used; freeing a null one is harmless.
  void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

  xcb_connection_t* c_;
  xcb_window_t root_ = 0;
  xcb_atom_t clientList_ = 0;
};

// The fixture's members are built before SetUp runs, so its checks look at a server and a
// connection that already exist or have already failed.
class X11Titles : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(xvfb_.Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(other_.Connected());
  }

  // The order of these members matters. The server must run before DISPLAY can name it, and
  // DISPLAY must be set before other_ connects, since xcb_connect reads it. Destruction goes the
  // other way round, so the clients leave before the server ends.
  Xvfb xvfb_;
  ScopedEnv display_{"DISPLAY", QByteArray::fromStdString(xvfb_.Display())};
  OtherClient other_;
  X11WindowTitles titles_;
};

// The two names are the halves of WM_CLASS. The title is UTF-8, the names are Latin-1.
struct PlayerWindow {
  const char* instance;
  const char* windowClass;
  Reader read;
  const char* title;
  QString expected;
};

// Either half may hold the class: "winamp" with "Winamp v1.x" and "Winamp v1.x" with "Winamp" are
// both found. Under Wine the exe name counts instead, for Winamp and XMPlay; "wmplayer.exe" is not
// accepted and expects kNotFound.
const PlayerWindow kPlayerWindows[] = {
    {"winamp", "Winamp v1.x", ReadWinampSong, "12. Metallica - One - Winamp", "Metallica - One"},
    {"Winamp v1.x", "Winamp", ReadWinampSong, "3. AC/DC - Thunderstruck - Winamp [Paused]",
     "AC/DC - Thunderstruck"},
    {"winamp.exe", "Wine", ReadWinampSong, "7. Foo - Bar - Winamp", "Foo - Bar"},
    {"Winamp.EXE", "Wine", ReadWinampSong, "7. Foo - Bar - Winamp", "Foo - Bar"},
    {"xmplay", "XMPLAY-MAIN", ReadXMPlaySong, "Metallica - One", "Metallica - One"},
    {"xmplay.exe", "xmplay.exe", ReadXMPlaySong, "Metallica - One", "Metallica - One"},
    {"wmplayer", "WMP Skin Host", ReadWmpSong, "Metallica - One", "Metallica - One"},
    // Letter case counts in a class name; only the Wine exe names are free of it.
    {"winamp v1.x", "WINAMP V1.X", ReadWinampSong, "1. Foo - Bar - Winamp", kNotFound},
    {"xmplay-main", "Wine", ReadXMPlaySong, "Metallica - One", kNotFound},
    {"wmplayer.exe", "Wine", ReadWmpSong, "Metallica - One", kNotFound},
};

// Runs the table through one backend, so a window remembered from one row must not leak into the
// next. A null windowManager leaves the client list unset, and the search then goes over the
// root's children.
void ExpectEveryPlayerWindow(WindowTitles& titles, OtherClient* windowManager) {
  for (const PlayerWindow& w : kPlayerWindows) {
    SCOPED_TRACE(std::string(w.instance) + " / " + w.windowClass);
    // Opened first, listed first and titled like a Winamp song: a match on the title or on the
    // first window would pick it.
    FakePlayer other(u"xterm"_s, u"XTerm"_s, u"1. Not - A Player - Winamp"_s);
    FakePlayer player(QString::fromLatin1(w.instance), QString::fromLatin1(w.windowClass),
                      QString::fromUtf8(w.title));
    ASSERT_NE(player.Window(), 0u);
    if (windowManager) windowManager->SetClientList({other.Window(), player.Window()});
    EXPECT_EQ(w.read(titles), w.expected);
  }
}

TEST_F(X11Titles, FindsEachPlayerAmongTheRootsChildren) { ExpectEveryPlayerWindow(titles_, nullptr); }

TEST_F(X11Titles, FindsEachPlayerInTheClientList) { ExpectEveryPlayerWindow(titles_, &other_); }

TEST_F(X11Titles, ClientListWinsOverTheRootsChildren) {
  FakePlayer player(u"xmplay"_s, u"XMPLAY-MAIN"_s, u"Metallica - One"_s);
  const xcb_window_t frame = other_.CreateWindow();

  // The player is still a child of the root with the right class. Finding nothing shows that a
  // present list is final and the children are not searched as well.
  other_.SetClientList({frame});  // the manager does not list the player
  EXPECT_EQ(ReadXMPlaySong(titles_), kNotFound);

  other_.Reparent(player.Window(), frame);  // no longer a child of the root
  // With the list gone the root's children are searched, but just one level deep: the frame has no
  // class, and the player inside it is not seen.
  other_.RemoveClientList();
  EXPECT_EQ(ReadXMPlaySong(titles_), kNotFound);

  // The list names the player directly, so being nested in a frame no longer matters.
  other_.SetClientList({frame, player.Window()});
  EXPECT_EQ(titles_.FindWindow(u"XMPLAY-MAIN"_s), player.Window());
  EXPECT_EQ(ReadXMPlaySong(titles_), "Metallica - One");
}

// The title would pass as a song for XMPlay and WMP, so kNotFound here comes from the class alone.
TEST_F(X11Titles, NoPlayerWindow) {
  FakePlayer other(u"xterm"_s, u"XTerm"_s, u"Metallica - One"_s);
  for (Reader read : {ReadWinampSong, ReadXMPlaySong, ReadWmpSong}) EXPECT_EQ(read(titles_), kNotFound);
  EXPECT_EQ(titles_.FindWindow(u"Winamp v1.x"_s), 0u);
}

// One backend reads the same window again after each change, so a title kept from an earlier call
// would fail.
TEST_F(X11Titles, FollowsTheTitleWhileThePlayerRuns) {
  FakePlayer player(u"winamp"_s, u"Winamp v1.x"_s, u"Winamp 5.2"_s);
  EXPECT_EQ(ReadWinampSong(titles_), kNotFound);
  ASSERT_TRUE(player.SetTitle(u"1. Metallica - One - Winamp"_s));
  EXPECT_EQ(ReadWinampSong(titles_), "Metallica - One");
  ASSERT_TRUE(player.SetTitle(u"2. Metallica - Fuel - Winamp [Paused]"_s));
  EXPECT_EQ(ReadWinampSong(titles_), "Metallica - Fuel");
  // The window is still there, so an empty title gives an empty string and not kNotFound.
  ASSERT_TRUE(player.SetTitle(u""_s));
  EXPECT_EQ(ReadWinampSong(titles_), "");
}

TEST_F(X11Titles, NetWmNameBeforeWmName) {
  FakePlayer player(u"xmplay"_s, u"XMPLAY-MAIN"_s, u"Metallica - One"_s);
  // Now the two title properties disagree, and the answer shows which one is used.
  other_.SetWmName(player.Window(), "Metallica - Fuel");
  EXPECT_EQ(ReadXMPlaySong(titles_), "Metallica - One");

  // This window carries no _NET_WM_NAME, so the changed WM_NAME is what is left to read.
  FakePlayer older(u"wmplayer"_s, u"WMP Skin Host"_s, u"Metallica - One"_s, {.wmNameOnly = true});
  other_.SetWmName(older.Window(), "Metallica - Fuel");
  EXPECT_EQ(ReadWmpSong(titles_), "Metallica - Fuel");
}

TEST_F(X11Titles, NonAsciiTitlesFromEachTitleProperty) {
  struct Case {
    bool wmNameOnly;  // WM_NAME only: STRING for Latin-1 titles, COMPOUND_TEXT for the others
    QString title;
  };
  const Case cases[] = {
      {false, u"Sólrún Hæð - Fjörið"_s},
      {false, u"坂本龍一 - 🎹 Merry Christmas"_s},
      {true, u"Sólrún Hæð - Fjörið"_s},
      {true, u"Мумий Тролль - Утекай"_s},
  };
  // Each player closes at the end of its round; otherwise the next read would find an earlier
  // window of the same class.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    FakePlayer player(u"xmplay"_s, u"XMPLAY-MAIN"_s, c.title, {.wmNameOnly = c.wmNameOnly});
    EXPECT_EQ(ReadXMPlaySong(titles_), c.title);
  }

  // The number and the suffix must come off without harming the decoded letters around them.
  FakePlayer winamp(u"winamp"_s, u"Winamp v1.x"_s, u"5. Sólrún Hæð - Fjörið - Winamp"_s);
  EXPECT_EQ(ReadWinampSong(titles_), u"Sólrún Hæð - Fjörið"_s);
}

// Lengths are in UTF-16 units, where the keyboard sign takes two: 2 + 2 + 2 = 6. The size passed
// to GetWindowText includes one place for the terminator, so 3 leaves room for "ab" and 5 for the
// whole pair as well.
TEST_F(X11Titles, ReadIntoAShortBufferKeepsWholeCharacters) {
  FakePlayer player(u"xmplay"_s, u"XMPLAY-MAIN"_s, u"ab🎹cd"_s);
  const WindowTitles::Handle window = titles_.FindWindow(u"XMPLAY-MAIN"_s);
  ASSERT_EQ(titles_.GetWindowTextLength(window), 6);
  EXPECT_EQ(titles_.GetWindowText(window, 3), "ab");
  EXPECT_EQ(titles_.GetWindowText(window, 4), "ab");  // not half of the pair
  EXPECT_EQ(titles_.GetWindowText(window, 5), u"ab🎹"_s);
  EXPECT_EQ(titles_.GetWindowText(window, 0), "");
}

// Between finding a window and reading it the player may exit. The handle then names nothing, and
// the calls must answer as for an empty title.
TEST_F(X11Titles, WindowThatVanishedBetweenCalls) {
  auto player = std::make_unique<FakePlayer>(u"xmplay"_s, u"XMPLAY-MAIN"_s, u"Metallica - One"_s);
  const WindowTitles::Handle window = titles_.FindWindow(u"XMPLAY-MAIN"_s);
  ASSERT_EQ(window, player->Window());
  player.reset();
  EXPECT_EQ(titles_.GetWindowTextLength(window), 0);
  EXPECT_EQ(titles_.GetWindowText(window, 16), "");
  EXPECT_EQ(titles_.FindWindow(u"XMPLAY-MAIN"_s), 0u);

  // A client list that still names the vanished window.
  other_.SetClientList({std::uint32_t(window)});
  EXPECT_EQ(ReadXMPlaySong(titles_), kNotFound);
}

// The backend asks the window it found last first; that window must still be
// the player's, as when a new program's window takes over a freed window id.
TEST_F(X11Titles, TheWindowFoundLastIsCheckedAfresh) {
  FakePlayer first(u"xmplay"_s, u"XMPLAY-MAIN"_s, u"First - Song"_s);
  EXPECT_EQ(ReadXMPlaySong(titles_), "First - Song");
  FakePlayer second(u"xmplay"_s, u"XMPLAY-MAIN"_s, u"Second - Song"_s);
  // Both windows match now; the first keeps answering because it was found before and still fits.
  EXPECT_EQ(ReadXMPlaySong(titles_), "First - Song");

  // The size 12 is given because the text has zeros inside: two names of five letters with one
  // zero each. The window keeps its id and title, so nothing but a fresh look at the class can
  // tell that it is no longer the player.
  other_.SetWmClass(first.Window(), QByteArray("xterm\0XTerm\0", 12));
  EXPECT_EQ(ReadXMPlaySong(titles_), "Second - Song");
  // The first window still exists but is an xterm by class, so no player is left.
  second.Close();
  EXPECT_EQ(ReadXMPlaySong(titles_), kNotFound);
}

// The server hands a freed client slot, and with it the same window ids, to
// the next program that connects: the backend keeps the classes it has read,
// and must not take the new program's window for the player that had the id.
TEST_F(X11Titles, AWindowIdThatAnotherProgramTookOverIsNotThePlayers) {
  std::uint32_t playerWindow = 0;
  {
    FakePlayer player(u"xmplay"_s, u"XMPLAY-MAIN"_s, u"Metallica - One"_s);
    playerWindow = player.Window();
    // This read makes the backend learn the id and its class; without it the test would prove
    // nothing.
    ASSERT_EQ(ReadXMPlaySong(titles_), "Metallica - One");
  }
  std::unique_ptr<FakePlayer> other;
  // Tries again until the server deals out the same id. The old window must go before the new one
  // is made, since an id still in use cannot come back.
  for (int attempt = 0; attempt < 10 && (!other || other->Window() != playerWindow); ++attempt) {
    other.reset();
    other = std::make_unique<FakePlayer>(u"xterm"_s, u"XTerm"_s, u"Not - A Player"_s);
  }
  ASSERT_EQ(other->Window(), playerWindow) << "the window id never came back";
  EXPECT_EQ(ReadXMPlaySong(titles_), kNotFound);
  // The same id must also be refused when it arrives through the client list.
  other_.SetClientList({playerWindow});
  EXPECT_EQ(ReadXMPlaySong(titles_), kNotFound);
}

// The tool is a separate program that reaches the private server through the DISPLAY the fixture
// set.
TEST_F(X11Titles, CliTitlePrintsTheReadersAnswer) {
  FakePlayer player(u"winamp.exe"_s, u"Wine"_s, u"12. Sólrún Hæð - Fjörið - Winamp"_s);
  const CliRun winamp = RunCli({u"title"_s, u"winamp"_s});
  EXPECT_EQ(winamp.exitCode, 0);
  EXPECT_EQ(QString::fromUtf8(winamp.out), u"Sólrún Hæð - Fjörið\n"_s);
  // No player window is an ordinary answer, with exit code 0.
  const CliRun wmp = RunCli({u"title"_s, u"wmp"_s});
  EXPECT_EQ(wmp.exitCode, 0);
  EXPECT_EQ(wmp.out, "window not found\n");
  // Code 2 marks wrong use: no player, a name in the wrong letter case, or one name too many.
  for (const QStringList& bad : {QStringList{u"title"_s}, QStringList{u"title"_s, u"Winamp"_s},
                                 QStringList{u"title"_s, u"wmp"_s, u"xmplay"_s}})
    EXPECT_EQ(RunCli(bad).exitCode, 2) << bad.join(u' ').toStdString();
}

// No X server at all: every reader answers "window not found", silently.
TEST(X11TitlesWithoutDisplay, NoWindowIsEverFound) {
  // std::nullopt stands for a variable that is not set at all, which is a different case from a
  // value that leads nowhere.
  struct Environment {
    const char* name;
    std::optional<QByteArray> display;
    std::optional<QByteArray> wayland;
  };
  const Environment environments[] = {
      {"DISPLAY unset", std::nullopt, std::nullopt},
      {"Wayland without XWayland", std::nullopt, "wayland-0"},
      {"DISPLAY names no server", ":64999", std::nullopt},
      {"DISPLAY unparsable", "not a display", std::nullopt},
  };
  for (const Environment& e : environments) {
    SCOPED_TRACE(e.name);
    ScopedEnv display("DISPLAY", e.display);
    ScopedEnv wayland("WAYLAND_DISPLAY", e.wayland);
    // Made anew in each round, after both variables are in place, so that it meets that round's
    // environment.
    X11WindowTitles titles;
    EXPECT_EQ(titles.FindWindow(u"Winamp v1.x"_s), 0u);
    // No search returned handle 1. The calls must cope with it even though there is no connection
    // to ask.
    EXPECT_EQ(titles.GetWindowTextLength(1), 0);
    EXPECT_EQ(titles.GetWindowText(1, 10), "");
    for (Reader read : {ReadWinampSong, ReadXMPlaySong, ReadWmpSong}) EXPECT_EQ(read(titles), kNotFound);
  }

  // The loop's settings ended with their scope, so DISPLAY is cleared again for the tool, which
  // should print the usual answer and exit with 0.
  ScopedEnv display("DISPLAY", std::nullopt);
  for (const char* player : {"winamp", "wmp", "xmplay"}) {
    const CliRun run = RunCli({u"title"_s, QString::fromLatin1(player)});
    EXPECT_EQ(run.exitCode, 0) << player;
    EXPECT_EQ(run.out, "window not found\n") << player;
  }
}

}  // namespace
