// The real window left alone for a minute with song detection on ("MPRIS"
// chosen, online mode off, every proxy on a closed loopback port), on a
// private X server with openbox and a private session bus: with no player on
// the bus; with mpv playing a song whose plain lyrics are stored; and with the
// same song's synced lyrics stored beside them, the view following mpv line
// by line (a line every 2 s). Reported for each: the processor time over the
// minute as a share of one core, and the resident and unique memory at its
// end. The peer: the bare window left alone as long, in the same run.
#include "DesktopProgram.h"
#include "store/SettingKeys.h"
#include "store/SettingsStore.h"
#include "support/MpvPlayer.h"
#include "support/SessionBus.h"
#include "support/Xvfb.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using namespace desktop;

constexpr auto kIdle = 60s;
constexpr auto kPatience = 20s;
// After the window shows what it is to show: the start-up's own work is not idling.
constexpr auto kSettle = 2s;
constexpr int kLineEverySeconds = 2;
// Long enough that the player does not loop back to the start while measured.
constexpr int kSongSeconds = 150;
const char kSongKey[] = "Cedar Ash - Winter Ledger";

std::string display;
SessionBus* bus = nullptr;
QString song;  // the song file mpv plays

enum class Scene { NoPlayer, PlainLyrics, SyncedLyrics };

// The song's .mll, and for the synced scene its .lrc with the same lines.
void StoreLyrics(const std::string& folder, Scene scene) {
  std::ofstream mll(folder + "/" + kSongKey + ".mll");
  std::optional<std::ofstream> lrc;
  if (scene == Scene::SyncedLyrics) lrc.emplace(folder + "/" + kSongKey + ".lrc");
  for (int s = kLineEverySeconds; s < kSongSeconds; s += kLineEverySeconds) {
    mll << "Line " << s << "\r\n";
    if (lrc) {
      char stamp[16];
      std::snprintf(stamp, sizeof stamp, "[%02d:%02d.00]", s / 60, s % 60);
      *lrc << stamp << "Line " << s << "\r\n";
    }
  }
}

void WriteSettings(const std::string& userFolder) {
  SettingsStore settings(QString::fromStdString(userFolder + "/config/Cantavo/Cantavo.conf"));
  const auto save = [&](const Setting& setting, QLatin1StringView value) {
    settings.SaveSetting(QString(setting.key), QString(value));
  };
  save(Settings::FirstRun, kFalse);
  save(Settings::Player, QLatin1StringView("MPRIS"));
  save(Settings::Detect, kTrue);
  save(Settings::Online, kFalse);
}

// Whether the view highlights a line: a pixel near its left margin shows a
// colour, not black, white or grey.
bool ShowsHighlight(xcb_connection_t* c, xcb_window_t window) {
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  const std::uint16_t height = geometry ? geometry->height : 0;
  std::free(geometry);
  if (height == 0) return false;
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 14, 0, 1, height, ~0u), nullptr);
  bool coloured = false;
  if (image) {
    const std::uint8_t* data = xcb_get_image_data(image);
    for (int i = 0; i + 4 <= xcb_get_image_data_length(image) && !coloured; i += 4) {
      const int b = data[i], g = data[i + 1], r = data[i + 2];
      coloured = std::max({r, g, b}) - std::min({r, g, b}) > 80;
    }
  }
  std::free(image);
  return coloured;
}

bool WaitFor(const std::function<bool()>& done) {
  const Clock::time_point started = Clock::now();
  while (Clock::now() - started < kPatience) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

void LeftAlone(benchmark::State& bench, const char* path, Scene scene) {
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  if (display.empty() || xcb_connection_has_error(c)) {
    bench.SkipWithError("no X server");
    xcb_disconnect(c);
    return;
  }
  const bool withPlayer = scene != Scene::NoPlayer;
  if (!bus || bus->Address().isEmpty() ||
      (withPlayer && (MpvPlayer::PluginPath().isEmpty() || song.isEmpty()))) {
    bench.SkipWithError("no private session bus, no mpv plugin, or no song");
    xcb_disconnect(c);
    return;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const char* fault = nullptr;
  double cpuPercent = 0, resident = 0, unique = 0;
  for (auto _ : bench) {
    const std::string userFolder = MakeUserFolder("");
    WriteSettings(userFolder);
    if (withPlayer) StoreLyrics(LyricsFolder(userFolder), scene);
    std::optional<MpvPlayer> player;
    if (withPlayer && player.emplace(song).BusName().isEmpty()) fault = "mpv did not come onto the bus";
    const pid_t pid = fault ? -1 : StartProgram(path, display, userFolder);
    xcb_window_t window = 0;
    if (!fault && !WaitFor([&] { return (window = PaintedMainWindow(c, root, pid)) != 0; }))
      fault = "the window was not painted";
    if (!fault && withPlayer && !WaitFor([&] { return Title(c, window) == kSongKey; }))
      fault = "the window did not show the playing song";
    if (!fault && scene == Scene::SyncedLyrics && !WaitFor([&] { return ShowsHighlight(c, window); }))
      fault = "the view did not highlight a line";
    if (!fault) {
      std::this_thread::sleep_for(kSettle);
      const std::optional<double> cpuBefore = CpuSeconds(pid);
      const Clock::time_point started = Clock::now();
      std::this_thread::sleep_for(kIdle);
      const std::optional<double> cpuAfter = CpuSeconds(pid);
      const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
      bench.SetIterationTime(seconds);
      resident = ResidentMiB(pid).value_or(0);
      unique = UniqueMiB(pid).value_or(0);
      if (!cpuBefore || !cpuAfter)
        fault = "the program's processor time could not be read";
      else
        cpuPercent = 100.0 * (*cpuAfter - *cpuBefore) / seconds;
      // The view shows at the end what it showed at the start.
      if (!fault && (scene == Scene::SyncedLyrics) != ShowsHighlight(c, window))
        fault =
            scene == Scene::SyncedLyrics ? "the view stopped following" : "the plain view highlights a line";
    }
    if (pid > 0) Stop(pid);
    RemoveUserFolder(userFolder);
    if (fault) break;
  }
  xcb_disconnect(c);
  if (fault) {
    bench.SkipWithError(fault);
    return;
  }
  bench.counters["cpu_percent_of_a_core"] = cpuPercent;
  bench.counters["resident_MiB"] = resident;
  bench.counters["unique_MiB"] = unique;
}

void BM_IdleWindow_NoPlayer(benchmark::State& bench) {
  LeftAlone(bench, CANTAVO_BIN_DIR "/cantavo", Scene::NoPlayer);
}
void BM_IdleWindow_PlayerPlaying(benchmark::State& bench) {
  LeftAlone(bench, CANTAVO_BIN_DIR "/cantavo", Scene::PlainLyrics);
}
void BM_IdleWindow_FollowingSyncedLyrics(benchmark::State& bench) {
  LeftAlone(bench, CANTAVO_BIN_DIR "/cantavo", Scene::SyncedLyrics);
}
void BM_PeerBareWindowIdle(benchmark::State& bench) {
  LeftAlone(bench, CANTAVO_BENCH_DIR "/bare-window", Scene::NoPlayer);
}

BENCHMARK(BM_PeerBareWindowIdle)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_IdleWindow_NoPlayer)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_IdleWindow_PlayerPlaying)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_IdleWindow_FollowingSyncedLyrics)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  QCoreApplication app(argc, argv);
  // Nothing started here reaches the web or the user's desktop session.
  for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"})
    setenv(name, "http://127.0.0.1:9", 1);
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  unsetenv("SESSION_MANAGER");
  // The private bus comes first, so that nothing here ever talks on the user's.
  SessionBus privateBus;
  bus = &privateBus;
  QTemporaryDir songs;
  const QString songFile = songs.filePath(QStringLiteral("song.ogg"));
  if (songs.isValid() && MpvPlayer::MakeSong(songFile, {"Cedar Ash", "Winter Ledger", {}}, kSongSeconds))
    song = songFile;
  Xvfb xvfb;
  display = xvfb.Display();
  const pid_t windowManager = display.empty() ? -1 : StartOpenbox(display, kPatience);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (windowManager > 0) Stop(windowManager);
  bus = nullptr;
  return 0;
}
