// From a loaded results page to lyrics shown: the page's links collected and
// walked, ten failing site links (five pages gone, five without their end
// markers) and then a good one, each fetched over loopback from the fixture
// server acting as the proxy, the lyrics extracted and stored. Reported as
// medians over repetitions, for the whole walk and per link tried.
// The same with five links whose pages stall ahead of the good one, each
// walk twice: with every page fetched as the walk reaches it ("as_it_goes"),
// and with the pages downloaded ahead while the walk waits in the event loop
// ("ahead"), as the window walks.
// And from a song change to lyrics shown with LRCLIB's answer: the poll reads
// the new song, the lookup asks the fixture server's LRCLIB routes, the answer
// comes back to the event loop and the lyrics are shown and stored.
#include "core/MainState.h"
#include "core/Services.h"
#include "extractors/PageFetcher.h"
#include "extractors/PrefetchingPageFetcher.h"
#include "lookup/LrclibLyrics.h"
#include "lookup/PollPlayer.h"
#include "lookup/ResultWalk.h"
#include "lookup/ResultsCollection.h"
#include "sources/LrclibSource.h"
#include "store/LyricsStore.h"
#include "store/SettingsStore.h"
#include "store/SyncedLyricsFile.h"
#include "support/Doubles.h"
#include "web/Downloader.h"
#include "web/WebBrowser.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <memory>

namespace {
using namespace Qt::Literals::StringLiterals;

constexpr int kLinksTried = 11;  // ten failing, one good
constexpr int kGoodEntry = 10;
const QString kResultsPage = u"http://search.cantavo.test/bench/ten-failing.html"_s;

// The loopback fixture server, for as long as the benchmark runs.
class FixtureServer {
public:
  FixtureServer() {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(u"python3"_s,
                   {QStringLiteral(CANTAVO_SOURCE_DIR "/tools/fixture-web/fixture_web.py"), u"--root"_s,
                    QStringLiteral(CANTAVO_FIXTURES_DIR "/web"), u"--watch-stdin"_s});
    if (process_.waitForStarted() && process_.waitForReadyRead(20'000))
      port_ = process_.readLine().trimmed().toUShort();
  }
  ~FixtureServer() {
    process_.terminate();
    process_.waitForFinished();
  }
  quint16 Port() const { return port_; }

private:
  QProcess process_;
  quint16 port_ = 0;
};

FixtureServer* server = nullptr;

// The browser with the results page loaded, as it is when DocumentComplete arrives.
bool LoadResultsPage(WebBrowser& browser) {
  browser.Navigate(kResultsPage);
  const QDeadlineTimer deadline(20'000);
  while (browser.Busy() && !deadline.hasExpired()) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  return !browser.Busy() && browser.LocationURL() == kResultsPage;
}

void BM_WalkToLyrics(benchmark::State& bench) {
  if (!server || server->Port() == 0) {
    bench.SkipWithError("the fixture server did not start");
    return;
  }
  TestServices t;
  WebBrowser browser;
  Downloader downloader;
  WebPageFetcher fetcher(downloader);
  Services services{t.store, t.settings, browser, fetcher, t.messages, t.windows, t.mpris};
  if (!LoadResultsPage(browser)) {
    bench.SkipWithError("the results page did not load");
    return;
  }

  MainState state;
  for (auto _ : bench) {
    state.currentSongKey = u"cedar and smoke - winter ledger"_s;
    state.extractionStatus = ExtractionStatus::Pending;
    state.lyricsView.pointer = PointerShape::Wait;
    OnResultsPageComplete(state, services, browser.Application(), browser.LocationURL());
  }
  if (state.extractionStatus != ExtractionStatus::Found || state.resultLinks.selected != kGoodEntry)
    bench.SkipWithError("the walk did not end with the good link's lyrics");
  bench.counters["per_link"] = benchmark::Counter(
      kLinksTried, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_WalkToLyrics)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// A stall is given up after two seconds here (the program waits 30), so that
// five of them one after another still make a short benchmark.
constexpr std::chrono::milliseconds kStallTimeout{2000};
const QString kStallingResultsPage =
    u"http://search.cantavo.test/pda?hl=en&num=20&q=allintitle:Stalling%20Sites%20Five%20Then%20One%20lyrics"_s;
constexpr int kGoodAfterStalls = 6;  // after the engine's own link and five stalling ones

enum FetchKind { kAsItGoes, kAhead };

void BM_FiveStallingLinksFirst(benchmark::State& bench) {
  if (!server || server->Port() == 0) {
    bench.SkipWithError("the fixture server did not start");
    return;
  }
  const bool ahead = bench.range(0) == kAhead;
  bench.SetLabel(ahead ? "ahead" : "as_it_goes");
  TestServices t;
  WebBrowser browser;
  DownloadLimits limits;
  limits.totalTimeout = kStallTimeout;
  const Downloader downloader(limits);
  browser.Navigate(kStallingResultsPage);
  const QDeadlineTimer loaded(20'000);
  while (browser.Busy() && !loaded.hasExpired()) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  if (browser.Busy()) {
    bench.SkipWithError("the results page did not load");
    return;
  }

  MainState state;
  for (auto _ : bench) {
    std::unique_ptr<PageFetcher> fetcher;
    QEventLoop walking;
    Services* walkServices = nullptr;
    if (ahead) {
      auto prefetching = std::make_unique<PrefetchingPageFetcher>(downloader);
      prefetching->SetPageArrivedHandler([&] {
        OnWalkPageArrived(state, *walkServices);
        if (!state.walk.waiting) walking.quit();
      });
      fetcher = std::move(prefetching);
    } else {
      fetcher = std::make_unique<WebPageFetcher>(downloader);
    }
    Services services{t.store, t.settings, browser, *fetcher, t.messages, t.windows, t.mpris};
    walkServices = &services;
    state = {};
    state.currentSongKey = u"stalling sites - five then one"_s;
    state.extractionStatus = ExtractionStatus::Pending;
    state.lyricsView.pointer = PointerShape::Wait;
    OnResultsPageComplete(state, services, browser.Application(), browser.LocationURL());
    if (state.walk.waiting) walking.exec();
  }
  if (state.extractionStatus != ExtractionStatus::Found || state.resultLinks.selected != kGoodAfterStalls)
    bench.SkipWithError("the walk did not end with the good link's lyrics");
}

BENCHMARK(BM_FiveStallingLinksFirst)
    ->Arg(kAsItGoes)
    ->Arg(kAhead)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// A song LRCLIB's /get finds, with plain and synced lyrics.
const QString kLrclibSong = u"Marrow Bay - Tidal Clock"_s;

void BM_SongChangeToLrclibLyrics(benchmark::State& bench) {
  if (!server || server->Port() == 0) {
    bench.SkipWithError("the fixture server did not start");
    return;
  }
  TestServices t;
  t.settings.SaveSetting(u"LrclibAddress"_s, u"http://127.0.0.1:%1/lrclib.test/api"_s.arg(server->Port()));
  LrclibSource lrclib;
  Services services{t.store, t.settings, t.browser, t.fetcher, t.messages, t.windows, t.mpris, &lrclib};
  MainState state;
  state.onlineModeItem.checked = true;
  state.useLrclibItem.checked = true;
  state.xmplayItem.checked = true;
  QEventLoop loop;
  lrclib.SetAnswerHandler([&](const LrclibAnswer& answer) {
    OnLrclibAnswer(state, services, answer);
    loop.quit();
  });
  QTimer giveUp;  // only a fault of ours would reach it
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);

  for (auto _ : bench) {
    bench.PauseTiming();
    const QString lyricsFile = t.store.LyricsFilePath(kLrclibSong);
    QFile::remove(lyricsFile);
    QFile::remove(SyncedLyricsFilePath(lyricsFile));
    state.currentSongKey = u"some - other song"_s;
    t.windows.SetWindow(u"XMPLAY-MAIN"_s, kLrclibSong);
    bench.ResumeTiming();

    PollPlayer(state, services);
    giveUp.start(20'000);
    loop.exec();
    giveUp.stop();
    if (state.extractionStatus != ExtractionStatus::Found || state.currentSongKey != kLrclibSong) {
      bench.SkipWithError("the song change did not end with LRCLIB's lyrics shown");
      return;
    }
  }
}

BENCHMARK(BM_SongChangeToLrclibLyrics)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  QCoreApplication app(argc, argv);
  FixtureServer fixtureServer;
  server = &fixtureServer;
  const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(fixtureServer.Port());
  qputenv("http_proxy", proxy);
  for (const char* name : {"no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"}) qunsetenv(name);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  server = nullptr;
  return 0;
}
