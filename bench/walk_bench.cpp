// From a loaded results page to lyrics shown: the page's links collected and
// walked, ten failing site links (five pages gone, five without their end
// markers) and then a good one, each fetched over loopback from the fixture
// server acting as the proxy, the lyrics extracted and stored. Reported as
// medians over repetitions, for the whole walk and per link tried.
// The same with five links whose pages stall ahead of the good one, each
// walk twice: with every page fetched as the walk reaches it ("as_it_goes"),
// and with the pages downloaded ahead while the walk waits in the event loop
// ("ahead"), as the window walks.
// And from a song change to lyrics shown: with LRCLIB's answer (the poll
// reads the new song, the lookup asks the fixture server's LRCLIB routes, the
// answer comes back to the event loop and the lyrics are shown and stored);
// with the song's file in the lyrics folder, beside one plain read of that
// file; and with LRCLIB off, by the web search (the results page from the
// fixture server, its first link a lyrics page that cuts, downloaded ahead as
// the window downloads it).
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
#include "store/SettingKeys.h"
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

// Two songs in the lyrics folder, the player going from one to the other at
// every poll: each poll is a song change that the store answers.
const QString kStoredSongs[] = {u"Cedar Ash - Winter Ledger"_s, u"Smoke Choir - Iron Gate"_s};
constexpr int kStoredLines = 40;

bool StoreSongs(const LyricsStore& store) {
  for (const QString& song : kStoredSongs) {
    QFile file(store.LyricsFilePath(song));
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (int i = 1; i <= kStoredLines; ++i)
      file.write(u"%1, line %2 of the song\r\n"_s.arg(song).arg(i).toUtf8());
  }
  return true;
}

void BM_SongChangeToStoredLyrics(benchmark::State& bench) {
  TestServices t;
  if (!StoreSongs(t.store)) {
    bench.SkipWithError("cannot write the lyrics folder");
    return;
  }
  MainState state;
  state.onlineModeItem.checked = true;
  state.xmplayItem.checked = true;
  int next = 0;
  for (auto _ : bench) {
    t.windows.SetWindow(u"XMPLAY-MAIN"_s, kStoredSongs[next]);
    PollPlayer(state, t.services);
    next = 1 - next;
  }
  if (state.currentSongKey != kStoredSongs[1 - next] ||
      !state.lyricsView.text.endsWith(u"of the song\r\n"_s) || !t.browser.navigated.isEmpty())
    bench.SkipWithError("the song change did not show the stored lyrics");
}

// The peer: the same files read whole, one after the other, and decoded.
void BM_PeerReadStoredFile(benchmark::State& bench) {
  TestServices t;
  if (!StoreSongs(t.store)) {
    bench.SkipWithError("cannot write the lyrics folder");
    return;
  }
  const QString paths[] = {t.store.LyricsFilePath(kStoredSongs[0]), t.store.LyricsFilePath(kStoredSongs[1])};
  int next = 0;
  for (auto _ : bench) {
    QFile file(paths[next]);
    if (!file.open(QIODevice::ReadOnly)) {
      bench.SkipWithError("cannot read the stored file");
      return;
    }
    benchmark::DoNotOptimize(QString::fromUtf8(file.readAll()));
    next = 1 - next;
  }
}

BENCHMARK(BM_SongChangeToStoredLyrics)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PeerReadStoredFile)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A song that only the web search finds: its results page's first link is a
// short lyrics page that cuts.
const QString kWebSong = u"Metallica - Orion"_s;
const QString kWebSongLyricsPage = u"http://www.azlyrics.com/lyrics/metallica/orion.html"_s;

void BM_SongChangeToWebSearchLyrics(benchmark::State& bench) {
  if (!server || server->Port() == 0) {
    bench.SkipWithError("the fixture server did not start");
    return;
  }
  TestServices t;
  t.settings.SaveSetting(QString(Settings::SearchHost.key), u"search.cantavo.test"_s);
  WebBrowser browser;
  Downloader downloader;
  PrefetchingPageFetcher fetcher(downloader);
  Services services{t.store, t.settings, browser, fetcher, t.messages, t.windows, t.mpris};
  MainState state;
  state.onlineModeItem.checked = true;
  state.useLrclibItem.checked = false;
  state.xmplayItem.checked = true;
  // The window's handlers: the walk ends with the page that cut, or without lyrics.
  QEventLoop loop;
  const auto quitOnceDecided = [&] {
    if (state.extractionStatus != ExtractionStatus::Pending && !state.walk.waiting) loop.quit();
  };
  browser.SetDocumentCompleteHandler([&](const void* source, const QString& address) {
    OnResultsPageComplete(state, services, source, address);
    quitOnceDecided();
  });
  browser.SetNavigateErrorHandler([&](const QString&, const QString&) {
    OnResultsPageFailed(state);
    loop.quit();
  });
  fetcher.SetPageArrivedHandler([&] {
    OnWalkPageArrived(state, services);
    quitOnceDecided();
  });
  QTimer giveUp;  // only a fault of ours would reach it
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);

  for (auto _ : bench) {
    bench.PauseTiming();
    QFile::remove(t.store.LyricsFilePath(kWebSong));
    state.currentSongKey = u"some - other song"_s;
    state.extractionStatus = ExtractionStatus::NotFound;
    t.windows.SetWindow(u"XMPLAY-MAIN"_s, kWebSong);
    bench.ResumeTiming();

    PollPlayer(state, services);
    giveUp.start(20'000);
    loop.exec();
    giveUp.stop();
    if (state.extractionStatus != ExtractionStatus::Found || state.currentSongKey != kWebSong ||
        state.resultLinks.selectedLink() != kWebSongLyricsPage) {
      bench.SkipWithError("the song change did not end with the first link's lyrics shown");
      return;
    }
  }
}

BENCHMARK(BM_SongChangeToWebSearchLyrics)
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
