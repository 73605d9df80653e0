// What following a song costs: `cantavo-cli follow` on a real player (mpv with
// its MPRIS plugin, on a private session bus) through a song with a line every
// 2 s, for 60 s. Reported: the follower's CPU time as a share of one core over
// those 60 s (the target is under 0.3%), and how far each printed line comes
// after mpv's own position reached its stamp, median and worst.
#include "DesktopProgram.h"
#include "support/MpvPlayer.h"
#include "support/SessionBus.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <vector>

namespace {
using namespace Qt::Literals::StringLiterals;

constexpr int kSeconds = 60;
constexpr int kLineEverySeconds = 2;

void BM_FollowASong(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "follow_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  SessionBus bus;
  QTemporaryDir dir;
  const QString song = dir.filePath(u"song.ogg"_s);
  if (bus.Address().isEmpty() || MpvPlayer::PluginPath().isEmpty() ||
      !MpvPlayer::MakeSong(song, {"Cedar Ash", "Winter Ledger", {}}, kSeconds + 20)) {
    state.SkipWithError("no bus, no mpv plugin, or no song");
    return;
  }
  const QString lyrics = dir.filePath(u"data/Cantavo/lyrics"_s);
  QDir().mkpath(lyrics);
  QString mll, lrc;
  for (int s = kLineEverySeconds; s < kSeconds + 20; s += kLineEverySeconds) {
    mll += u"Line %1\r\n"_s.arg(s);
    lrc += u"[%1:%2.00]Line %3\r\n"_s.arg(s / 60, 2, 10, QLatin1Char('0'))
               .arg(s % 60, 2, 10, QLatin1Char('0'))
               .arg(s);
  }
  QFile mllFile(lyrics + u"/Cedar Ash - Winter Ledger.mll"_s),
      lrcFile(lyrics + u"/Cedar Ash - Winter Ledger.lrc"_s);
  if (!mllFile.open(QIODevice::WriteOnly) || !lrcFile.open(QIODevice::WriteOnly)) {
    state.SkipWithError("cannot write the store");
    return;
  }
  mllFile.write(mll.toUtf8());
  lrcFile.write(lrc.toUtf8());
  mllFile.close();
  lrcFile.close();

  for (auto _ : state) {
    MpvPlayer player(song);
    QProcess follow;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, dir.filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
    follow.setProcessEnvironment(environment);
    follow.start(QStringLiteral(CANTAVO_BIN_DIR "/cantavo-cli"),
                 {u"follow"_s, u"--for"_s, QString::number(kSeconds + 5)});
    follow.waitForStarted();
    // The start-up (loading, the first read) is not following.
    QThread::sleep(2);
    const double cpuBefore = desktop::CpuSeconds(pid_t(follow.processId())).value_or(0);
    QElapsedTimer span;
    span.start();
    std::vector<double> lagsMs;
    while (span.elapsed() < kSeconds * 1000) {
      if (!follow.waitForReadyRead(100)) continue;
      while (follow.canReadLine()) {
        const QByteArray line = follow.readLine();
        const qint64 playerMs = player.Property(u"Position"_s).toLongLong() / 1000;
        if (!line.startsWith("Line ") && line.contains("\tLine "))
          lagsMs.push_back(
              double(playerMs - line.mid(line.indexOf("\tLine ") + 6).trimmed().toLongLong() * 1000));
      }
    }
    const double cpu = desktop::CpuSeconds(pid_t(follow.processId())).value_or(0) - cpuBefore;
    const double seconds = double(span.elapsed()) / 1000;
    follow.kill();
    follow.waitForFinished();
    std::sort(lagsMs.begin(), lagsMs.end());
    state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / seconds;
    state.counters["lines"] = double(lagsMs.size());
    state.counters["lag_median_ms"] = lagsMs.empty() ? -1 : lagsMs[lagsMs.size() / 2];
    state.counters["lag_worst_ms"] = lagsMs.empty() ? -1 : lagsMs.back();
  }
}
BENCHMARK(BM_FollowASong)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
