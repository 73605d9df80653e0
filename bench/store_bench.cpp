// The lyrics store with 100 000 songs in its folder: the presence test of a
// lookup (stored under the exact name, stored under another letter case,
// absent), loading a stored song, one save, and the folder scan that the first
// case-insensitive lookup after a change of the folder costs.
#include "store/LyricsStore.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {
constexpr int kSongs = 100'000;

QString SongKey(int i) { return QStringLiteral("Artist %1 - Song Title Number %2").arg(i % 5000).arg(i); }

const QByteArray kLyrics = QByteArray("First line of the song\r\nSecond line of the song\r\n").repeated(20);

// One folder for the whole run, filled once; the store keeps its index
// between the benchmarks, as the program's store does between lookups.
struct SongFolder {
  QTemporaryDir dir;
  QString folder = dir.path() + QStringLiteral("/lyrics");
  LyricsStore store{folder};

  SongFolder() {
    QDir().mkpath(folder);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSongs; ++i) {
      QFile file(store.LyricsFilePath(SongKey(i)));
      if (!file.open(QIODevice::WriteOnly) || file.write(kLyrics) != kLyrics.size()) {
        std::fprintf(stderr, "cannot fill %s\n", qPrintable(folder));
        std::abort();
      }
    }
    const auto made = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "made %d song files in %.1f s\n", kSongs,
                 std::chrono::duration<double>(made).count());
    // A lyrics folder has normally stood unchanged for a while; one written a
    // moment ago is still within the file clock's resolution, where the store
    // trusts no index and lists the folder again on every miss.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  }
};

SongFolder& Songs() {
  static SongFolder songs;
  return songs;
}

const QString kStoredKey = SongKey(kSongs / 2);

void ExpectFound(benchmark::State& state, const std::optional<QString>& path, bool expected) {
  if (path.has_value() != expected) state.SkipWithError("the presence test gave the wrong answer");
}

void BM_PresenceStoredExact(benchmark::State& state) {
  LyricsStore& store = Songs().store;
  for (auto _ : state) {
    auto path = store.FindLyricsFile(kStoredKey);
    benchmark::DoNotOptimize(path);
    ExpectFound(state, path, true);
  }
}

void BM_PresenceStoredOtherCase(benchmark::State& state) {
  LyricsStore& store = Songs().store;
  const QString key = kStoredKey.toUpper();
  for (auto _ : state) {
    auto path = store.FindLyricsFile(key);
    benchmark::DoNotOptimize(path);
    ExpectFound(state, path, true);
  }
}

void BM_PresenceAbsent(benchmark::State& state) {
  LyricsStore& store = Songs().store;
  const QString key = QStringLiteral("Nobody - Never Stored");
  for (auto _ : state) {
    auto path = store.FindLyricsFile(key);
    benchmark::DoNotOptimize(path);
    ExpectFound(state, path, false);
  }
}

void BM_LoadStored(benchmark::State& state) {
  LyricsStore& store = Songs().store;
  for (auto _ : state) {
    const LyricsFileRead read = LyricsStore::ReadLyricsFile(*store.FindLyricsFile(kStoredKey));
    const QString* text = std::get_if<QString>(&read);
    benchmark::DoNotOptimize(text);
    if (!text || text->size() != kLyrics.size()) state.SkipWithError("the stored song did not load whole");
  }
}

void BM_SaveOne(benchmark::State& state) {
  LyricsStore& store = Songs().store;
  const QString text = QString::fromLatin1(kLyrics);
  for (auto _ : state) {
    if (store.Save(kStoredKey, text)) state.SkipWithError("the save failed");
  }
}

// Someone else changes the folder before each lookup, so each absent lookup
// lists the folder again.
void BM_PresenceAbsentAfterFolderChange(benchmark::State& state) {
  SongFolder& songs = Songs();
  const QString stray = songs.folder + QStringLiteral("/stray file");
  const QString key = QStringLiteral("Nobody - Never Stored");
  for (auto _ : state) {
    state.PauseTiming();
    QFile(stray).open(QIODevice::WriteOnly);
    QFile::remove(stray);
    state.ResumeTiming();
    auto path = songs.store.FindLyricsFile(key);
    benchmark::DoNotOptimize(path);
    ExpectFound(state, path, false);
  }
}
// The peer: the least a presence test could cost, one stat() of the stored song's path.
void BM_PeerStat(benchmark::State& state) {
  const QByteArray path = QFile::encodeName(*Songs().store.FindLyricsFile(kStoredKey));
  struct stat info;
  for (auto _ : state) {
    const int result = ::stat(path.constData(), &info);
    benchmark::DoNotOptimize(result);
    if (result != 0) state.SkipWithError("the stored song is missing");
  }
}
}  // namespace

// The folder-changing benchmark runs last, so the others meet a settled folder.
BENCHMARK(BM_PresenceStoredExact)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PresenceStoredOtherCase)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PresenceAbsent)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadStored)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveOne)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PeerStat)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PresenceAbsentAfterFolderChange)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
