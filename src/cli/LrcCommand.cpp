// cantavo-cli lrc FILE [--at TIME]: a .lrc file as the synced view reads it,
// its lines with their times, or the line(s) current at one moment.
#include "cli/CliCommand.h"
#include "store/LrcText.h"

#include <QRegularExpression>
#include <optional>

namespace {
using namespace Qt::Literals::StringLiterals;

// TIME as seconds ("83.5") or as minutes and seconds ("1:23.5"), to the millisecond.
std::optional<qint64> ParseTime(const QString& time) {
  // Groups 1 and 2 hold minutes and seconds, group 3 plain seconds, group 4 the fraction. The
  // digit limits keep the milliseconds far inside a qint64, and no sign is accepted, so a time is
  // never negative. Seconds after a colon stop at 59: "1:75" is refused, while a plain "75"
  // passes.
  static const QRegularExpression form(
      uR"(^(?:([0-9]{1,9}):([0-5][0-9])|([0-9]{1,12}))(?:\.([0-9]{1,3}))?$)"_s);
  const QRegularExpressionMatch match = form.match(time);
  if (!match.hasMatch()) return std::nullopt;
  const qint64 seconds = match.hasCaptured(3)
                             ? match.captured(3).toLongLong()
                             : match.captured(1).toLongLong() * 60 + match.captured(2).toLongLong();
  // The fraction is padded on the right to three digits, so ".5" counts as 500 ms and ".05" as 50
  // ms; "1:23.5" gives 83 * 1000 + 500 = 83500.
  const qint64 fraction = match.hasCaptured(4) ? match.captured(4).leftJustified(3, u'0').toLongLong() : 0;
  return seconds * 1000 + fraction;
}

struct LrcArguments {
  QString path;
  // Empty when the whole file is to be listed.
  std::optional<qint64> atMs;
};

std::optional<LrcArguments> ParseArguments(const QStringList& args) {
  LrcArguments parsed;
  bool havePath = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    // A second --at fails this test and is refused below as an unexpected argument.
    if (args[i] == "--at"_L1 && !parsed.atMs) {
      if (i + 1 == args.size()) {
        CliErr() << "cantavo-cli lrc: give a TIME after --at" << Qt::endl;
        return std::nullopt;
      }
      // The index moves on to the value here, so the message below quotes the time and the loop
      // does not take it for the path.
      parsed.atMs = ParseTime(args[++i]);
      if (!parsed.atMs) {
        CliErr() << "cantavo-cli lrc: the time \"" << args[i]
                 << "\" is neither seconds (83.5) nor minutes and seconds (1:23.5)" << Qt::endl;
        return std::nullopt;
      }
    } else if (args[i].startsWith("--"_L1) || havePath) {
      CliErr() << "cantavo-cli lrc: unexpected argument \"" << args[i] << "\"" << Qt::endl;
      return std::nullopt;
    } else {
      parsed.path = args[i];
      havePath = true;
    }
  }
  if (!havePath) {
    CliErr() << "cantavo-cli lrc: give one .lrc file, and --at TIME for the line current then" << Qt::endl;
    return std::nullopt;
  }
  return parsed;
}

// ParseArguments has already reported what was wrong, so only the exit code is left to give.
int RunLrc(const QStringList& args) {
  const std::optional<LrcArguments> parsed = ParseArguments(args);
  if (!parsed) return kExitUsage;
  const LrcRead read = ReadLrcFile(parsed->path);
  // Only a synced file gets past this switch; the other outcomes end the command with nothing on
  // standard output.
  switch (read.outcome) {
    case LrcRead::Outcome::Unreadable:
      CliErr() << "cantavo-cli lrc: cannot read " << parsed->path << ": " << read.reason << Qt::endl;
      return kExitUsage;
    case LrcRead::Outcome::TooLarge:
      CliErr() << "cantavo-cli lrc: " << parsed->path << " is refused: it is larger than 4 MiB" << Qt::endl;
      return kExitNegative;
    case LrcRead::Outcome::NotSynced:
      CliErr() << "cantavo-cli lrc: " << parsed->path << " is not synced: it holds no time stamp" << Qt::endl;
      return kExitNegative;
    case LrcRead::Outcome::Synced:
      break;
  }
  const std::vector<LrcLine>& lines = read.timeline.lines;
  QString out;
  if (parsed->atMs) {
    // Several lines can be current at once; with none, the output is empty and the command still
    // succeeds.
    for (const std::size_t index : CurrentLrcLines(read.timeline, *parsed->atMs).indexes)
      out += lines[index].text + u'\n';
  } else {
    // Lines without a time of their own are left out.
    for (const LrcLine& line : lines)
      if (line.timed) out += LrcClockText(line.ms) + u'\t' + line.text + u'\n';
  }
  WriteCliText(out);
  return kExitOk;
}

// Built before main runs, which puts the command in the list that main searches by name.
const CliCommandRegistration registration({
    "lrc",
    "FILE [--at TIME]",
    "print the synced lyrics of the .lrc FILE in the order they are sung, one line each as MM:SS.mmm, a tab "
    "and the text, the file's [offset:] applied; with --at TIME (seconds such as 83.5, or M:SS.xxx) only the "
    "text of the line(s) current at that time, nothing before the first line. A file without time stamps "
    "(not synced) or over 4 MiB is an error",
    RunLrc,
});

}  // namespace
