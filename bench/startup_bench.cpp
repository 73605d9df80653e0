// Start-up of the real program: from starting cantavo to its main window
// painted on the screen, on a private X server with openbox and a private
// session bus (a desktop always has one: without it every D-Bus user would
// start one of its own), with a user's folders of its own; and the resident memory of the running window once it
// has settled. Reported as the median over repetitions; the targets are under
// 300 ms to the painted window and under 60 MiB resident. The repetitions of
// the program and of its peer run interleaved in a random order, so that a
// change in the machine's load moves both alike.
#include "DesktopProgram.h"
#include "support/SessionBus.h"
#include "support/Xvfb.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <xcb/xcb.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using namespace desktop;

constexpr auto kPatience = 20s;
constexpr auto kSettle = 500ms;  // after the first paint, before the memory is read

std::string display;
std::string userFolder;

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
    const pid_t pid = StartProgram(path, display, userFolder);
    bool painted = false;
    while (pid > 0 && Clock::now() - started < kPatience) {
      if ((painted = PaintedMainWindow(c, root, pid) != 0)) break;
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
  // First, so that a flag given on the command line still has the last word.
  std::vector<char*> args{argv[0], const_cast<char*>("--benchmark_enable_random_interleaving=true")};
  args.insert(args.end(), argv + 1, argv + argc);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  QCoreApplication app(count, args.data());
  unsetenv("SESSION_MANAGER");
  SessionBus privateBus;
  Xvfb xvfb;
  display = xvfb.Display();
  // A user who has run the program before: no greeting, song detection on, no player chosen.
  userFolder = MakeUserFolder("[Settings]\nFirstRun=False\n");
  if (userFolder.empty()) return 1;
  const pid_t windowManager = display.empty() ? -1 : StartOpenbox(display, kPatience);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (windowManager > 0) Stop(windowManager);
  RemoveUserFolder(userFolder);
  return 0;
}
