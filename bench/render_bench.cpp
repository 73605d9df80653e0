// Render throughput over the fixture pages: our engine in process, the same
// through the helper process that every real render goes through, and, in the
// same run, Chromium's innerHTML + innerText on the same pages (timed inside
// the page). Ends with the ratios ours / Chromium and the helper's cost per call.
#include "html/HeadlessChromium.h"
#include "html/HtmlDocument.h"
#include "html/RenderIsolation.h"
#include "html/engine/InnerText.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

struct Page {
  QString markup;
  std::string utf8;
};

const std::vector<Page>& Pages() {
  static const std::vector<Page> pages = [] {
    std::vector<Page> out;
    const QDir dir(QStringLiteral(CANTAVO_FIXTURES_DIR "/pages"));
    for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
      QFile file(dir.filePath(name));
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QString markup = HtmlDocument::DecodePage(file.readAll());
      out.push_back({markup, markup.toStdString()});
    }
    return out;
  }();
  return pages;
}

double PassBytes() {
  double bytes = 0;
  for (const Page& page : Pages()) bytes += double(page.utf8.size());
  return bytes;
}

// Seconds for one pass over all pages, as last measured by each benchmark.
struct PassTimes {
  double inProcess = 0;
  double isolated = 0;
  double chromium = 0;
} passTimes;

template <typename RenderAll>
double TimePasses(benchmark::State& state, RenderAll renderAll) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) renderAll();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.SetBytesProcessed(int64_t(state.iterations() * PassBytes()));
  return elapsed.count() / double(state.iterations());
}

void BM_RenderInProcess(benchmark::State& state) {
  passTimes.inProcess = TimePasses(state, [] {
    for (const Page& page : Pages()) benchmark::DoNotOptimize(render::BodyInnerText(page.utf8));
  });
}

void BM_RenderThroughHelper(benchmark::State& state) {
  passTimes.isolated = TimePasses(state, [] {
    for (const Page& page : Pages()) benchmark::DoNotOptimize(RenderInnerTextIsolated(page.markup));
  });
  state.counters["per_call"] = benchmark::Counter(double(state.iterations() * Pages().size()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Passes over all pages for at least two seconds after one pass to warm up;
// performance.now() is coarse, so only the total counts.
const char* const kChromiumScript = R"js(
const markups = INPUT.markups;
let sink = 0;
function pass() {
  for (const markup of markups) {
    document.body.innerHTML = markup;
    sink += document.body.innerText.length;
  }
}
pass();
let passes = 0;
const start = performance.now();
let elapsed = 0;
while (elapsed < 2000) {
  pass();
  ++passes;
  elapsed = performance.now() - start;
}
document.body.textContent = '';
finish({ elapsedMs: elapsed, passes, sink });
)js";

void BM_ChromiumInnerText(benchmark::State& state) {
  QJsonArray markups;
  for (const Page& page : Pages()) markups.append(page.markup);
  for (auto _ : state) {
    try {
      const QJsonObject result =
          headless_chromium::RunScript(QJsonObject{{"markups", markups}}, QLatin1String(kChromiumScript))
              .toObject();
      passTimes.chromium =
          result[QLatin1String("elapsedMs")].toDouble() / 1000.0 / result[QLatin1String("passes")].toDouble();
      state.SetIterationTime(passTimes.chromium);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations() * PassBytes()));
}

// Wall-clock time: the helper's work happens in another process, out of sight
// of this one's processor time.
BENCHMARK(BM_RenderInProcess)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderThroughHelper)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChromiumInnerText)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void PrintComparison() {
  const double megabytes = PassBytes() / 1e6;
  std::printf("\n%zu fixture pages, %.1f KB a pass\n", Pages().size(), PassBytes() / 1e3);
  const auto line = [&](const char* what, double seconds) {
    if (seconds > 0)
      std::printf("  %-28s %8.1f MB/s  %8.3f ms a pass\n", what, megabytes / seconds, seconds * 1e3);
  };
  line("ours, in process", passTimes.inProcess);
  line("ours, through the helper", passTimes.isolated);
  line("Chromium innerHTML+innerText", passTimes.chromium);
  if (passTimes.isolated > 0 && passTimes.inProcess > 0)
    std::printf("  helper's cost per call: %.2f ms (target < 3 ms)\n",
                (passTimes.isolated - passTimes.inProcess) / double(Pages().size()) * 1e3);
  if (passTimes.chromium > 0 && passTimes.inProcess > 0)
    std::printf("  ours / Chromium, in process:        %.1fx faster (target >= 10x)\n",
                passTimes.chromium / passTimes.inProcess);
  if (passTimes.chromium > 0 && passTimes.isolated > 0)
    std::printf("  ours / Chromium, through the helper: %.1fx faster\n",
                passTimes.chromium / passTimes.isolated);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  PrintComparison();
  benchmark::Shutdown();
  return 0;
}
