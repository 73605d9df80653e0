// Start-up of the real program: from starting cantavo to its main window
// painted on the screen, on a private X server with openbox, with a user's
// folders of its own; and the resident memory of the running window once it
// has settled. Reported as the median over repetitions; the targets are under
// 300 ms to the painted window and under 60 MiB resident.
#include "support/Xvfb.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kPatience = 20s;
constexpr auto kSettle = 500ms;  // after the first paint, before the memory is read

std::string display;
std::string userFolder;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

std::vector<std::uint32_t> Items(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
  std::vector<std::uint32_t> items;
  if (reply && reply->format == 32) {
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    items.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return items;
}

// The program's managed window, once the centre of its lyrics view shows the
// view's white: painted by the program itself (an unpainted window is black).
bool MainWindowPainted(xcb_connection_t* c, xcb_window_t root, pid_t pid) {
  static const xcb_atom_t clientList = Atom(c, "_NET_CLIENT_LIST"), wmPid = Atom(c, "_NET_WM_PID");
  for (std::uint32_t window : Items(c, root, clientList)) {
    const std::vector<std::uint32_t> owner = Items(c, window, wmPid);
    if (owner.empty() || owner[0] != std::uint32_t(pid)) continue;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 100, 100, 1, 1, ~0u), nullptr);
    bool white = false;
    if (image && xcb_get_image_data_length(image) >= 4) {
      std::uint32_t pixel;
      std::memcpy(&pixel, xcb_get_image_data(image), 4);
      white = (pixel & 0xFFFFFF) == 0xFFFFFF;
    }
    std::free(image);
    if (white) return true;
  }
  return false;
}

std::optional<double> ResidentMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return std::nullopt;
}

std::optional<double> UniqueMiB(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  double kib = 0;
  bool seen = false;
  while (std::getline(rollup, line))
    if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0) {
      kib += std::stod(line.substr(line.find(':') + 1));
      seen = true;
    }
  if (!seen) return std::nullopt;
  return kib / 1024.0;
}

pid_t StartProgram(const char* path) {
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) && v.rfind("QT_QPA_PLATFORM=", 0) && v.rfind("XDG_", 0) &&
        v.rfind("TMPDIR=", 0))
      variables.push_back(v);
  }
  variables.push_back("DISPLAY=" + display);
  variables.push_back("QT_QPA_PLATFORM=xcb");
  variables.push_back("XDG_CONFIG_HOME=" + userFolder + "/config");
  variables.push_back("XDG_DATA_HOME=" + userFolder + "/data");
  variables.push_back("XDG_RUNTIME_DIR=" + userFolder + "/runtime");
  variables.push_back("TMPDIR=" + userFolder + "/tmp");
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string program = path;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  return pid;
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

void StartUpToPaintedWindow(benchmark::State& bench, const char* path) {
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  if (display.empty() || xcb_connection_has_error(c)) {
    bench.SkipWithError("no X server");
    xcb_disconnect(c);
    return;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  double resident = 0, unique = 0;
  for (auto _ : bench) {
    const Clock::time_point started = Clock::now();
    const pid_t pid = StartProgram(path);
    bool painted = false;
    while (pid > 0 && Clock::now() - started < kPatience) {
      if ((painted = MainWindowPainted(c, root, pid))) break;
      std::this_thread::sleep_for(1ms);
    }
    const Clock::time_point shown = Clock::now();
    bench.SetIterationTime(std::chrono::duration<double>(shown - started).count());
    if (!painted) {
      bench.SkipWithError("the window was not painted");
      if (pid > 0) Stop(pid);
      break;
    }
    std::this_thread::sleep_for(kSettle);
    resident = ResidentMiB(pid).value_or(0);
    unique = UniqueMiB(pid).value_or(0);
    Stop(pid);
  }
  bench.counters["resident_MiB"] = resident;
  bench.counters["unique_MiB"] = unique;
  xcb_disconnect(c);
}

void BM_StartUpToPaintedWindow(benchmark::State& bench) {
  StartUpToPaintedWindow(bench, CANTAVO_BIN_DIR "/cantavo");
}
void BM_PeerBareWindowStartUp(benchmark::State& bench) {
  StartUpToPaintedWindow(bench, CANTAVO_BENCH_DIR "/bare-window");
}

BENCHMARK(BM_StartUpToPaintedWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PeerBareWindowStartUp)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Xvfb xvfb;
  display = xvfb.Display();
  char folder[] = "/tmp/cantavo-startup-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  userFolder = folder;
  for (const char* sub : {"/config", "/config/Cantavo", "/data", "/runtime", "/tmp"})
    mkdir((userFolder + sub).c_str(), 0700);
  // A user who has run the program before: no greeting, song detection on, no player chosen.
  std::ofstream(userFolder + "/config/Cantavo/Cantavo.conf") << "[Settings]\nFirstRun=False\n";

  pid_t windowManager = -1;
  if (!display.empty()) {
    std::string displayVariable = "DISPLAY=" + display;
    char openbox[] = "openbox", sm[] = "--sm-disable";
    char* argv2[] = {openbox, sm, nullptr};
    char* envp[] = {displayVariable.data(), nullptr};
    posix_spawn_file_actions_t quiet;  // openbox talks about its menus; nothing of ours
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnp(&windowManager, openbox, &quiet, nullptr, argv2, envp);
    posix_spawn_file_actions_destroy(&quiet);
    // Openbox has taken the screen once it names its check window on the root.
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const Clock::time_point started = Clock::now();
    while (Items(c, root, check).empty() && Clock::now() - started < kPatience)
      std::this_thread::sleep_for(5ms);
    xcb_disconnect(c);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (windowManager > 0) Stop(windowManager);
  std::system(("rm -rf '" + userFolder + "'").c_str());
  return 0;
}
