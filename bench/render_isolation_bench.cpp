// What the parser's isolation costs per call: spawning the helper process and
// exchanging a tiny page with it, against rendering the same page in process.
#include "html/RenderIsolation.h"
#include "html/engine/InnerText.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* kTinyPage =
    "<p>The clockwork summer <b>wound</b> itself up tight,<br>the crickets ticking</p>";

void BM_TinyPageInHelperProcess(benchmark::State& state) {
  const QString page = QString::fromUtf8(kTinyPage);
  for (auto _ : state) benchmark::DoNotOptimize(RenderInnerTextIsolated(page));
}
BENCHMARK(BM_TinyPageInHelperProcess)->Unit(benchmark::kMillisecond);

void BM_TinyPageInProcess(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(render::BodyInnerText(kTinyPage));
}
BENCHMARK(BM_TinyPageInProcess)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
