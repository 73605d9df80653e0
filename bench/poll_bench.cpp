// The idle cost of one poll tick: the checked player plays the current song,
// among 200 other top-level windows on a private X server, read through the
// real X11 backend; and the tick when the checked player is not running at all.
// Reported as the median over repetitions; the target is under 1 ms per tick.
// With "MPRIS" checked: three mpv players on a private session bus, one of
// them playing the current song; the window's tick, from asking the bus to
// the look taken on its answer, has the target of under 0.5 ms, and the fresh
// read that the companion tool makes is shown beside it. With a fourth player
// that hangs, the UI thread's longest stall in a tick is to stay under 5 ms.
// Also the tick for a player under Wine, whose three windows (Wine's hidden
// "Default IME", a playlist and the main window) all carry the exe name.
#include "core/MainState.h"
#include "lookup/PollPlayer.h"
#include "platform/X11WindowTitles.h"
#include "players/MprisBus.h"
#include "players/PlayerReaders.h"
#include "players/SessionMprisBus.h"
#include "support/Doubles.h"
#include "support/MpvPlayer.h"
#include "support/SessionBus.h"
#include "support/Xvfb.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kOtherWindows = 200;
const char kPlayerTitle[] = "12. Metallica - One - Winamp";
const char kPlayerSong[] = "Metallica - One";

// The desktop: 200 ordinary windows and the player, made last so that it is
// the last one in both the stacking order and the client list.
xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

class Desktop {
public:
  Desktop() : c_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(c_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    root_ = screen->root;
    netWmName_ = Atom("_NET_WM_NAME");
    utf8String_ = Atom("UTF8_STRING");
    clientList_ = Atom("_NET_CLIENT_LIST");
    for (std::size_t i = 0; i < kOtherWindows; ++i)
      windows_.push_back(CreateWindow(screen, "app" + std::to_string(i), "App",
                                      "Document " + std::to_string(i) + " - Editor"));
    windows_.push_back(CreateWindow(screen, "winamp", "Winamp v1.x", kPlayerTitle));
    Sync();
  }
  ~Desktop() { xcb_disconnect(c_); }

  bool Ready() const { return !xcb_connection_has_error(c_) && windows_.size() == kOtherWindows + 1; }

  void SetClientList(bool on) {
    if (on)
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, clientList_, XCB_ATOM_WINDOW, 32,
                          std::uint32_t(windows_.size()), windows_.data());
    else
      xcb_delete_property(c_, root_, clientList_);
    Sync();
  }

private:
  xcb_atom_t Atom(const char* name) { return InternAtom(c_, name); }

  xcb_window_t CreateWindow(const xcb_screen_t* screen,
                            const std::string& instance,
                            const std::string& windowClass,
                            const std::string& title) {
    const xcb_window_t window = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const std::string wmClass = instance + '\0' + windowClass + '\0';
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        std::uint32_t(wmClass.size()), wmClass.data());
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, netWmName_, utf8String_, 8,
                        std::uint32_t(title.size()), title.data());
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::uint32_t(title.size()), title.data());
    xcb_map_window(c_, window);
    return window;
  }

  void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

  xcb_connection_t* c_;
  xcb_window_t root_ = 0;
  xcb_atom_t netWmName_ = 0, utf8String_ = 0, clientList_ = 0;
  std::vector<xcb_window_t> windows_;
};

Desktop* desktop = nullptr;

enum class Player { Playing, NotRunning };

void PollTick(benchmark::State& bench, bool clientList, Player player) {
  if (!desktop || !desktop->Ready()) {
    bench.SkipWithError("no X server");
    return;
  }
  desktop->SetClientList(clientList);
  TestServices t;
  X11WindowTitles windows;
  Services services{t.store, t.settings, t.browser, t.fetcher, t.messages, windows, t.mpris};
  MainState state;
  // Not running: the checked player has no window, so every tick scans all windows.
  (player == Player::Playing ? state.winampItem : state.xmplayItem).checked = true;
  state.onlineModeItem.checked = true;
  state.currentSongKey = QString::fromLatin1(kPlayerSong);

  for (auto _ : bench) {
    PollPlayer(state, services);
    benchmark::DoNotOptimize(state.lastPlayerSong);
  }
  const QLatin1StringView expected(player == Player::Playing ? kPlayerSong : kWindowNotFound);
  if (state.lastPlayerSong != expected || !t.browser.navigated.isEmpty())
    bench.SkipWithError("the tick did not read what the player shows");
}

// A Windows player under Wine: three windows named "xmplay.exe", made above
// the desktop's others; in the client list, as a manager lists them, the
// shown ones after the desktop's.
class WinePlayer {
public:
  WinePlayer() : c_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(c_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    root_ = screen->root;
    netWmName_ = Atom("_NET_WM_NAME");
    utf8String_ = Atom("UTF8_STRING");
    clientList_ = Atom("_NET_CLIENT_LIST");
    Create(screen, "Default IME", false);
    shown_.push_back(Create(screen, "XMPlay Playlist", true));
    shown_.push_back(Create(screen, kPlayerSong, true));
    Sync();
  }
  ~WinePlayer() { xcb_disconnect(c_); }

  bool Ready() const { return !xcb_connection_has_error(c_) && shown_.size() == 2; }

  void AddToClientList() {
    xcb_change_property(c_, XCB_PROP_MODE_APPEND, root_, clientList_, XCB_ATOM_WINDOW, 32,
                        std::uint32_t(shown_.size()), shown_.data());
    Sync();
  }

private:
  xcb_atom_t Atom(const char* name) { return InternAtom(c_, name); }

  xcb_window_t Create(const xcb_screen_t* screen, const std::string& title, bool mapped) {
    const xcb_window_t window = xcb_generate_id(c_);
    const std::uint16_t size = mapped ? 100 : 1;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, size, size, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const std::string wmClass = std::string("xmplay.exe") + '\0' + "xmplay.exe" + '\0';
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        std::uint32_t(wmClass.size()), wmClass.data());
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, netWmName_, utf8String_, 8,
                        std::uint32_t(title.size()), title.data());
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::uint32_t(title.size()), title.data());
    if (mapped) xcb_map_window(c_, window);
    return window;
  }

  void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

  xcb_connection_t* c_;
  xcb_window_t root_ = 0;
  xcb_atom_t netWmName_ = 0, utf8String_ = 0, clientList_ = 0;
  std::vector<xcb_window_t> shown_;
};

void WinePollTick(benchmark::State& bench, bool clientList) {
  if (!desktop || !desktop->Ready()) {
    bench.SkipWithError("no X server");
    return;
  }
  WinePlayer player;
  if (!player.Ready()) {
    bench.SkipWithError("the player's windows were not made");
    return;
  }
  desktop->SetClientList(clientList);
  if (clientList) player.AddToClientList();
  TestServices t;
  X11WindowTitles windows;
  Services services{t.store, t.settings, t.browser, t.fetcher, t.messages, windows, t.mpris};
  MainState state;
  state.xmplayItem.checked = true;
  state.onlineModeItem.checked = true;
  state.currentSongKey = QString::fromLatin1(kPlayerSong);

  for (auto _ : bench) {
    PollPlayer(state, services);
    benchmark::DoNotOptimize(state.lastPlayerSong);
  }
  if (state.lastPlayerSong != QLatin1StringView(kPlayerSong) || !t.browser.navigated.isEmpty())
    bench.SkipWithError("the tick did not read what the player shows");
}

void BM_PollTick_WineRootChildren(benchmark::State& bench) { WinePollTick(bench, false); }
void BM_PollTick_WineClientList(benchmark::State& bench) { WinePollTick(bench, true); }

void BM_PollTick_RootChildren(benchmark::State& bench) { PollTick(bench, false, Player::Playing); }
void BM_PollTick_ClientList(benchmark::State& bench) { PollTick(bench, true, Player::Playing); }
void BM_PollTick_PlayerNotRunning(benchmark::State& bench) { PollTick(bench, true, Player::NotRunning); }

// Three players on the bus: the one playing the current song, two paused.
class BusPlayers {
public:
  static constexpr std::size_t kPlayers = 3;
  static inline const QString kSong = QStringLiteral("Cedar Ash - Winter Ledger");

  BusPlayers() {
    if (bus_.Address().isEmpty() || MpvPlayer::PluginPath().isEmpty() || !dir_.isValid()) return;
    const QString playing = dir_.filePath(QStringLiteral("playing.ogg"));
    const QString paused = dir_.filePath(QStringLiteral("paused.ogg"));
    if (!MpvPlayer::MakeSong(playing, {"Cedar Ash", "Winter Ledger", "Smoke"}) ||
        !MpvPlayer::MakeSong(paused, {"Smoke Choir", "Iron Gate", "Smoke"}))
      return;
    players_.push_back(std::make_unique<MpvPlayer>(paused, true));
    players_.push_back(std::make_unique<MpvPlayer>(playing));
    players_.push_back(std::make_unique<MpvPlayer>(paused, true));
  }

  bool Ready() const {
    if (players_.size() != kPlayers) return false;
    for (const auto& player : players_)
      if (player->BusName().isEmpty()) return false;
    return true;
  }
  // The one that plays.
  const QString& PlayingBusName() const { return players_[1]->BusName(); }

private:
  SessionBus bus_;
  QTemporaryDir dir_;
  std::vector<std::unique_ptr<MpvPlayer>> players_;
};

BusPlayers* busPlayers = nullptr;

// The window's look at the bus: the tick asks, and the look is taken on the
// answer, which comes through the event loop as it does in the window.
class BusTick {
public:
  explicit BusTick(SessionMprisBus& bus) : bus_(bus) {
    state.mprisItem.checked = true;
    state.onlineModeItem.checked = true;
    state.currentSongKey = BusPlayers::kSong;
    state.pollTimer.enabled = true;
    bus.SetPlayersHandler([this](const QList<MprisPlayer>& players) {
      ++answers_;
      OnMprisPlayersRead(state, services_, players);
    });
  }
  ~BusTick() { bus_.SetPlayersHandler({}); }
  BusTick(const BusTick&) = delete;
  BusTick& operator=(const BusTick&) = delete;

  void Run() {
    const int before = answers_;
    OnPollTick(state, services_);
    while (answers_ == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  bool ReadThePlayingSong() const {
    return state.lastPlayerSong == BusPlayers::kSong && t_.browser.navigated.isEmpty();
  }

private:
  SessionMprisBus& bus_;
  TestServices t_;
  Services services_{t_.store, t_.settings, t_.browser, t_.fetcher, t_.messages, t_.windows, bus_};
  MainState state;
  int answers_ = 0;
};

// The window's tick, from the tick to the look taken on the bus's answer.
void BM_PollTick_MprisThreePlayers(benchmark::State& bench) {
  if (!busPlayers || !busPlayers->Ready()) {
    bench.SkipWithError("no players on a private session bus");
    return;
  }
  SessionMprisBus mpris;
  BusTick tick(mpris);
  for (auto _ : bench) tick.Run();
  if (!tick.ReadThePlayingSong()) bench.SkipWithError("the tick did not read what the player plays");
}

// The fresh read that waits for its answers, as the companion tool reads the bus.
void BM_MprisFreshRead_ThreePlayers(benchmark::State& bench) {
  if (!busPlayers || !busPlayers->Ready()) {
    bench.SkipWithError("no players on a private session bus");
    return;
  }
  TestServices t;
  SessionMprisBus mpris;
  Services services{t.store, t.settings, t.browser, t.fetcher, t.messages, t.windows, mpris};
  MainState state;
  state.mprisItem.checked = true;
  state.onlineModeItem.checked = true;
  state.currentSongKey = BusPlayers::kSong;

  for (auto _ : bench) {
    PollPlayer(state, services);
    benchmark::DoNotOptimize(state.lastPlayerSong);
  }
  if (state.lastPlayerSong != BusPlayers::kSong || !t.browser.navigated.isEmpty())
    bench.SkipWithError("the read did not name what the player plays");
}

// The peers of the tick: one round trip to the bus itself, and one question
// to the playing player, each asked and awaited on its own.
void DBusRoundTrip(benchmark::State& bench,
                   const QString& service,
                   const QString& path,
                   const QString& interface,
                   const QString& method,
                   const QVariantList& arguments) {
  if (!busPlayers || !busPlayers->Ready()) {
    bench.SkipWithError("no players on a private session bus");
    return;
  }
  const QDBusConnection bus =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("cantavo-bench-peer"));
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
  call.setArguments(arguments);
  for (auto _ : bench) {
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2'000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
      bench.SkipWithError("no answer");
      return;
    }
  }
}

void BM_DBusRoundTrip_Bus(benchmark::State& bench) {
  DBusRoundTrip(bench, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"), {});
}

void BM_DBusRoundTrip_PlayerProperties(benchmark::State& bench) {
  DBusRoundTrip(bench, busPlayers ? busPlayers->PlayingBusName() : QString(),
                QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("GetAll"), {QStringLiteral("org.mpris.MediaPlayer2.Player")});
}

// The longest time the thread's event loop went without a turn: a timer that
// fires on every turn notes the widest gap between two of them, in time on
// the clock and in the thread's own processor time (which leaves out the
// time the system gave to other programs, as it does on a busy machine).
class StallMeter {
public:
  struct Stall {
    qint64 wallNs = 0, threadNs = 0;
  };

  StallMeter() {
    beat_.setInterval(0);
    QObject::connect(&beat_, &QTimer::timeout, [this] { Beat(); });
  }
  void Start() {
    last_ = Now();
    beat_.start();
  }
  // The longest gaps since Start, counting the ones up to now.
  Stall Stop() {
    Beat();
    beat_.stop();
    return std::exchange(longest_, {});
  }

private:
  static Stall Now() {
    timespec wall{}, thread{};
    clock_gettime(CLOCK_MONOTONIC, &wall);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &thread);
    return {wall.tv_sec * 1'000'000'000LL + wall.tv_nsec, thread.tv_sec * 1'000'000'000LL + thread.tv_nsec};
  }
  void Beat() {
    const Stall now = Now();
    longest_.wallNs = std::max(longest_.wallNs, now.wallNs - last_.wallNs);
    longest_.threadNs = std::max(longest_.threadNs, now.threadNs - last_.threadNs);
    last_ = now;
  }

  QTimer beat_;
  Stall last_, longest_;
};

void ReportStall(benchmark::State& bench, const StallMeter::Stall& longest) {
  bench.counters["longest_stall_ms"] = double(longest.wallNs) / 1e6;
  bench.counters["longest_busy_ms"] = double(longest.threadNs) / 1e6;
}

// The floor on this machine: the same meter over an event loop that has
// nothing to do but turn, for as long as a tick with a hung player takes.
void BM_EventLoopStall_Idle(benchmark::State& bench) {
  StallMeter meter;
  StallMeter::Stall longest;
  for (auto _ : bench) {
    meter.Start();
    const QDeadlineTimer span(SessionMprisBus::kReadTimeLimit);
    while (!span.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const StallMeter::Stall stall = meter.Stop();
    longest = {std::max(longest.wallNs, stall.wallNs), std::max(longest.threadNs, stall.threadNs)};
  }
  ReportStall(bench, longest);
}

// One player that hangs (stopped, its names still on the bus) beside the
// three of BusPlayers: the window's tick until the look is taken on the bus's
// answer, and the longest the UI thread's event loop waited meanwhile, over
// every tick: on the clock (longest_stall_ms) and busy on the processor
// (longest_busy_ms).
void BM_PollTick_MprisHungPlayer(benchmark::State& bench) {
  if (!busPlayers || !busPlayers->Ready()) {
    bench.SkipWithError("no players on a private session bus");
    return;
  }
  QTemporaryDir dir;
  const QString song = dir.filePath(QStringLiteral("hung.ogg"));
  if (!MpvPlayer::MakeSong(song, {"Hung Player", "Frozen Song", {}})) {
    bench.SkipWithError("no song for the hung player");
    return;
  }
  MpvPlayer hung(song);
  if (hung.BusName().isEmpty()) {
    bench.SkipWithError("the hung player did not come onto the bus");
    return;
  }
  hung.Hang();
  SessionMprisBus mpris;
  BusTick tick(mpris);

  StallMeter meter;
  StallMeter::Stall longest;
  for (auto _ : bench) {
    meter.Start();
    tick.Run();
    const StallMeter::Stall stall = meter.Stop();
    longest = {std::max(longest.wallNs, stall.wallNs), std::max(longest.threadNs, stall.threadNs)};
  }
  ReportStall(bench, longest);
  if (!tick.ReadThePlayingSong()) bench.SkipWithError("the tick did not read what the player plays");
}

// The peers: the least a tick could cost, one round trip to the X server and
// one to the session bus.
void BM_PeerXRoundTrip(benchmark::State& bench) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (!desktop || xcb_connection_has_error(c)) {
    bench.SkipWithError("no X server");
    xcb_disconnect(c);
    return;
  }
  for (auto _ : bench) std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  xcb_disconnect(c);
}

void BM_PeerDBusRoundTrip(benchmark::State& bench) {
  if (!busPlayers || !busPlayers->Ready()) {
    bench.SkipWithError("no private session bus");
    return;
  }
  const QDBusMessage ask = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
  QDBusConnection bus = QDBusConnection::sessionBus();
  for (auto _ : bench) benchmark::DoNotOptimize(bus.call(ask));
}

BENCHMARK(BM_PollTick_RootChildren)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PollTick_ClientList)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PollTick_PlayerNotRunning)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PollTick_MprisThreePlayers)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DBusRoundTrip_Bus)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DBusRoundTrip_PlayerProperties)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MprisFreshRead_ThreePlayers)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PollTick_MprisHungPlayer)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_EventLoopStall_Idle)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PollTick_WineRootChildren)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PollTick_WineClientList)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PeerXRoundTrip)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PeerDBusRoundTrip)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  QCoreApplication app(argc, argv);
  // The private bus comes first, so that nothing here ever talks on the user's.
  BusPlayers players;
  busPlayers = &players;
  Xvfb xvfb;
  std::optional<Desktop> onDisplay;
  // Never the user's own display: without the private server every run is skipped.
  if (!xvfb.Display().empty() && setenv("DISPLAY", xvfb.Display().c_str(), 1) == 0) {
    onDisplay.emplace();
    desktop = &*onDisplay;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  desktop = nullptr;
  busPlayers = nullptr;
  return 0;
}
