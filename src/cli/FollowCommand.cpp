// cantavo-cli follow [--for SECONDS]: the current line of the song the MPRIS
// player plays, printed each time it changes, from the stored .lrc only; what
// a status bar runs to show the line being sung.
#include "cli/CliCommand.h"
#include "players/MprisClock.h"
#include "players/MprisReader.h"
#include "players/PlayerReaders.h"
#include "players/SessionMprisBus.h"
#include "store/LrcTimeline.h"
#include "store/LyricsStore.h"
#include "store/SyncedLyricsMatch.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <optional>
#include <vector>

namespace {
using namespace Qt::Literals::StringLiterals;

// The song key's poll, as the window's.
constexpr std::chrono::milliseconds kSongTick{2000};

std::optional<std::optional<double>> ParseArguments(const QStringList& args) {
  std::optional<double> seconds;
  for (qsizetype i = 0; i < args.size(); ++i) {
    bool ok = false;
    if (args[i] == "--for"_L1 && !seconds && i + 1 < args.size()) seconds = args[++i].toDouble(&ok);
    if (!ok || !(*seconds >= 0)) {
      CliErr() << "cantavo-cli follow: give nothing, or --for SECONDS" << Qt::endl;
      return std::nullopt;
    }
  }
  return seconds;
}

class Follower {
public:
  Follower() : store_(LyricsStore::DefaultLyricsFolder()) {
    QObject::connect(&clock_, &MprisClock::Moved, [this] { OnClockMoved(); });
    lineTimer_.setSingleShot(true);
    lineTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&lineTimer_, &QTimer::timeout, [this] { ShowLine(); });
    QObject::connect(&songTimer_, &QTimer::timeout, [this] { OnTick(); });
    songTimer_.start(kSongTick);
    OnTick();
  }

private:
  void OnTick() {
    const MprisSong song = ReadMprisSong(DesktopMprisBus());
    // The song reader takes only a playing player; a paused one still holds
    // its song, and goes on with it after the pause.
    if (song.BusName.isEmpty() && clock_.Clock().Paused()) {
      clock_.Read();
      return;
    }
    const bool samePlayer = song.BusName == clock_.BusName();
    if (!songKey_ || song.SongKey != *songKey_) StartSong(song);
    clock_.Follow(song.BusName);
    if (samePlayer) clock_.Read();
  }

  void StartSong(const MprisSong& song) {
    songKey_ = song.SongKey;
    timeline_.reset();
    shown_.clear();
    lineTimer_.stop();
    if (song.SongKey == QLatin1StringView(kWindowNotFound)) {
      WriteCliText(u"# no song\n"_s);
      return;
    }
    if (const std::optional<QString> path = store_.FindLyricsFile(song.SongKey)) {
      const LyricsFileRead lyrics = LyricsStore::ReadLyricsFile(*path);
      if (const QString* text = std::get_if<QString>(&lyrics)) timeline_ = ReadMatchingSyncedLyrics(*path, *text);
    }
    WriteCliText(u"# "_s + song.SongKey + (timeline_ ? u"\n"_s : u" (no synced lyrics)\n"_s));
  }

  // A new track may be a new song: it is read at once rather than at the
  // next tick, so that the old song's lines do not show for the new one.
  void OnClockMoved() {
    if (clock_.Clock().Track() != track_) {
      const bool first = track_.isNull();
      track_ = clock_.Clock().Track();
      if (!first) OnTick();
    }
    ShowLine();
  }

  void ShowLine() {
    lineTimer_.stop();
    if (!timeline_ || !clock_.Clock().Known()) return;
    const qint64 nowMs = clock_.NowMs();
    const qint64 atMs = clock_.Clock().PositionMs(nowMs);
    const LrcCurrentLines current = CurrentLrcLines(*timeline_, atMs);
    if (current.indexes != shown_) {
      shown_ = current.indexes;
      QString out;
      for (const std::size_t index : shown_)
        out += LrcClockText(atMs) + u'\t' + timeline_->lines[index].text + u'\n';
      WriteCliText(out);
    }
    if (!current.nextChangeMs) return;
    if (const std::optional<qint64> when = clock_.Clock().WhenAt(*current.nextChangeMs, nowMs))
      lineTimer_.start(std::chrono::milliseconds(std::max<qint64>(*when - nowMs, 0)));
  }

  LyricsStore store_;
  MprisClock clock_;
  QTimer songTimer_;
  QTimer lineTimer_;
  std::optional<QString> songKey_;
  QString track_;
  std::optional<LrcTimeline> timeline_;
  std::vector<std::size_t> shown_;
};

int RunFollow(const QStringList& args) {
  const std::optional<std::optional<double>> seconds = ParseArguments(args);
  if (!seconds) return kExitUsage;
  Follower follower;
  if (*seconds)
    QTimer::singleShot(std::chrono::milliseconds(qint64(**seconds * 1000)), QCoreApplication::instance(),
                       &QCoreApplication::quit);
  return QCoreApplication::exec() == 0 ? kExitOk : kExitNegative;
}

const CliCommandRegistration registration({
    "follow",
    "[--for SECONDS]",
    "follow the song the MPRIS player plays and print its current line each time it changes, as MM:SS.mmm, "
    "a tab and the text, from the song's stored .lrc; \"# ARTIST - TITLE\" when the song changes (with \" "
    "(no "
    "synced lyrics)\" when none is stored for it) and \"# no song\" when nothing plays. Reads the store "
    "only; "
    "--for SECONDS ends it",
    RunFollow,
});

}  // namespace
