// cantavo-cli lrc on real .lrc files in a temporary folder: the lines with
// their times, the line(s) current at a time, and the files it refuses.
#include "store/LrcText.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {
using namespace Qt::Literals::StringLiterals;

// Each test gets a fixture of its own, so the .lrc files of one test are never seen by another,
// and the folder goes when the fixture is destroyed.
class CliLrc : public ::testing::Test {
protected:
  // Returns the full path for the command line. The checks are EXPECT because ASSERT needs a
  // function that returns void. The QFile closes on return, so the bytes are on disk before the
  // program is started.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
  }

  QTemporaryDir dir_;
};

// An original with its translation on one stamp, a pause, a word-stamped
// line, a line without a stamp, and an offset that moves the first line
// below zero.
const QByteArray kSong =
    "\xef\xbb\xbf[ar:Marrow Bay]\r\n[ti:Tidal Clock]\r\n[offset:+1500]\r\n"
    "[00:01.00]Salt on the window\r\n"
    "[00:04.50]Tides keep the time\r\n[00:04.50]Die Flut h\xc3\xa4lt die Zeit\r\n"
    "the line without a stamp\r\n"
    "[00:09.20]\r\n"
    "[02:03.45]<02:03.45>Every <02:04.00>word <02:04.50>sung\r\n"
    "[100:00.00]Long after\r\n";

// The offset of 1500 ms is taken from each stamp: 04.50 gives 3.000, 02:03.45 gives 02:01.950 and
// 100:00.00 gives 99:58.500. The first line falls to -0.5 s and is listed as 00:00.000. The word
// stamps are left out of the text, and the line without a stamp is not listed.
TEST_F(CliLrc, ListsTheLinesWithTheirTimesAfterTheOffset) {
  const CliRun run = RunCli({u"lrc"_s, Write(u"song.lrc"_s, kSong)});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The line without a stamp is passed over without a warning.
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "00:00.000\tSalt on the window\n"
            "00:03.000\tTides keep the time\n"
            "00:03.000\tDie Flut h\xc3\xa4lt die Zeit\n"
            "00:07.700\t\n"
            "02:01.950\tEvery word sung\n"
            "99:58.500\tLong after\n");
}

TEST_F(CliLrc, PrintsTheLinesCurrentAtATime) {
  const QString path = Write(u"song.lrc"_s, kSong);
  // A line is current from its own time, that time included, until the next stamp. The pause
  // stands at 9.20 - 1.5 = 7.7 s, so 7.699 still gives the two lines before it. 2:01 is 121 s,
  // short of 121.95, so the pause is still current, and 6000 s lies past the last line at 5998.5
  // s.
  const struct {
    const char* at;
    QByteArray out;
  } cases[] = {
      {"0", "Salt on the window\n"},  // at -0.5 s after the offset
      {"3", "Tides keep the time\nDie Flut h\xc3\xa4lt die Zeit\n"},
      {"7.699", "Tides keep the time\nDie Flut h\xc3\xa4lt die Zeit\n"},
      {"7.7", "\n"},  // a pause
      {"0:07.70", "\n"},
      {"2:01.95", "Every word sung\n"},
      {"121.95", "Every word sung\n"},
      {"2:01", "\n"},
      {"6000", "Long after\n"},
      {"99:58.500", "Long after\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    const CliRun run = RunCli({u"lrc"_s, path, u"--at"_s, QString::fromLatin1(c.at)});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

// With no offset in the file the first line starts at exactly 10 s, so one millisecond less must
// print nothing, not even an empty line, and still succeed.
TEST_F(CliLrc, PrintsNothingBeforeTheFirstLine) {
  const QString path = Write(u"later.lrc"_s, "[00:10.00]First\n[00:12.00]Second\n");
  for (const char* at : {"0", "9.999", "0:09.999"}) {
    SCOPED_TRACE(at);
    // Here --at stands before the path and in the other tests after it: both orders must work.
    const CliRun run = RunCli({u"lrc"_s, u"--at"_s, QString::fromLatin1(at), path});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  }
  EXPECT_EQ(RunCli({u"lrc"_s, path, u"--at"_s, u"10"_s}).out, "First\n");
}

TEST_F(CliLrc, AFileNotSyncedOrTooLargeIsAnErrorWithNothingOnStandardOutput) {
  QByteArray large = "[00:01.00]a\n";
  // Spaces fill the file to one byte over the limit. Its one valid stamp stays in front, so the
  // size alone can be the reason for refusing it.
  large += QByteArray(kMaxLrcFileBytes + 1 - large.size(), ' ');
  const struct {
    const char* what;
    QString path;
    const char* message;
  } cases[] = {
      {"plain lyrics", Write(u"plain.lrc"_s, "Salt on the window\nTides keep the time\n"), "is not synced"},
      {"tags only", Write(u"tags.lrc"_s, "[ar:Marrow Bay]\n[offset:500]\n"), "is not synced"},
      {"empty", Write(u"empty.lrc"_s, ""), "is not synced"},
      {"over 4 MiB", Write(u"large.lrc"_s, large), "is refused: it is larger than 4 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The refusal must be the same with a time and without one.
    for (const QStringList& args :
         {QStringList{u"lrc"_s, c.path}, QStringList{u"lrc"_s, c.path, u"--at"_s, u"1"_s}}) {
      const CliRun run = RunCli(args);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.out, "");
      // The whole message is compared, path included. The three files without a stamp share the
      // ending about the time stamp; the one that is too large ends after its own message.
      EXPECT_EQ(run.err,
                ("cantavo-cli lrc: " + c.path + ' ' + c.message).toUtf8() +
                    (QByteArrayView(c.message).startsWith("is not") ? ": it holds no time stamp\n" : "\n"));
    }
  }
}

TEST_F(CliLrc, BadArgumentsAndUnreadableFilesAreUsageErrors) {
  const QString path = Write(u"song.lrc"_s, kSong);
  // A time is refused when its seconds after a colon reach 60 or have one digit, when it is
  // negative, and when it has four decimals; 7.699 above shows that three are taken. A second --at
  // counts as an unexpected argument, and a folder in place of a file cannot be read.
  const struct {
    QStringList args;
    const char* message;
  } cases[] = {
      {{u"lrc"_s}, "give one .lrc file"},
      {{u"lrc"_s, path, path}, "unexpected argument"},
      {{u"lrc"_s, path, u"--now"_s}, "unexpected argument \"--now\""},
      {{u"lrc"_s, path, u"--at"_s}, "give a TIME after --at"},
      {{u"lrc"_s, path, u"--at"_s, u"1"_s, u"--at"_s, u"2"_s}, "unexpected argument \"--at\""},
      {{u"lrc"_s, path, u"--at"_s, u"1:60"_s}, "the time \"1:60\" is neither seconds"},
      {{u"lrc"_s, path, u"--at"_s, u"1:5"_s}, "the time \"1:5\""},
      {{u"lrc"_s, path, u"--at"_s, u"-1"_s}, "the time \"-1\""},
      {{u"lrc"_s, path, u"--at"_s, u"1.2345"_s}, "the time \"1.2345\""},
      {{u"lrc"_s, path, u"--at"_s, u"soon"_s}, "the time \"soon\""},
      {{u"lrc"_s, dir_.filePath(u"missing.lrc"_s)}, "cannot read"},
      {{u"lrc"_s, dir_.path()}, "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const CliRun run = RunCli(c.args);
    // Exit code 2 sets these apart from a file that was read but refused, which gives 1.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
  }
}

}  // namespace
