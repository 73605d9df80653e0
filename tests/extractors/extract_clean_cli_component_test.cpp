// cantavo-cli extract and clean, run as the programs they are, on real files
// and on standard input, with the user's folders pointed at empty temporary ones.
#include "support/CliRun.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The macro must expand to a string literal, since the compiler joins it with "/web/". The closing
// slash lets the page paths below be appended directly.
const QString kFixtures = QStringLiteral(CANTAVO_FIXTURES_DIR "/web/");
const QString kLyricsCafePage =
    kFixtures + QStringLiteral("www.lyricscafe.com/m/marigolds/tin_roof_waltz.htm");
const QString kAzLyricsPage =
    kFixtures + QStringLiteral("www.azlyrics.com/lyrics/foxgloveradio/staticbloom.html");

// Each test gets a new fixture object and with it a fresh home folder, so nothing one run writes
// can reach another test.
class CantavoCli : public testing::Test {
protected:
  // Home, data, settings and temporary folders all empty: whatever the
  // command leaves behind shows up in them.
  QTemporaryDir home;

  // Starts from the real environment, so variables other than these four reach the program
  // unchanged. The data and config folders are named but not created here: if the command makes
  // them, they appear as entries of home.
  CliRun Run(const QStringList& args, const QByteArray& input = {}, const QString& program = kCantavoCli) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("TMPDIR"), home.path());
    return RunCli(args, input, program, env);
  }

  // Looking at the top level is enough, because a file written deeper shows through the folder
  // that holds it. Hidden entries are asked for explicitly, as dot files would otherwise go
  // unnoticed.
  void ExpectNothingLeftBehind() {
    EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << QDir(home.path())
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
               .join(u' ')
               .toStdString();
  }
};

TEST_F(CantavoCli, ExtractPrintsTheLyricsOfAPageFileInUtf8) {
  const CliRun run = Run({QStringLiteral("extract"), QStringLiteral("lyricscafe"), kLyricsCafePage,
                          QStringLiteral("--key"), QStringLiteral("the marigolds - tin roof waltz")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The literal is split after \xb1 because a hex escape takes in every hex digit that follows,
  // and the "a" of "a colada" is one.
  EXPECT_EQ(run.out, QByteArray("Tin Roof Waltz\r\n"
                                "Rain on the tin roof, one two three,\r\n"
                                "Dance in the kitchen, dance with me,\r\n"
                                "\r\n"
                                "Pi\xc3\xb1"
                                "a colada and a slow guitar,\r\n"
                                "Tin roof waltz under every star."));
  EXPECT_EQ(run.err, "");
  ExpectNothingLeftBehind();
}

TEST_F(CantavoCli, ExtractReadsStandardInputAndPrintsTheViewAlsoAfterAFailure) {
  const QByteArray page = FileBytes(kAzLyricsPage);  // UTF-8, without lyricscafe's markers
  const CliRun run = Run({QStringLiteral("extract"), QStringLiteral("lyricscafe")}, page);
  EXPECT_EQ(run.exitCode, 1);
  // The output equals the input byte for byte: with no marker to cut at, the view still holds the
  // whole page.
  EXPECT_EQ(run.out, page);
  ExpectNothingLeftBehind();
}

TEST_F(CantavoCli, ExtractReportsFalseWhenTheRendererIsMissingAndKeepsTheCut) {
  // A copy of the program in a folder of its own has no render helper beside it.
  QTemporaryDir folder;
  const QString lonely = folder.filePath(QStringLiteral("cantavo-cli"));
  // Asserted, because without the copy there would be no program to start and the checks below
  // would say nothing about the renderer.
  ASSERT_TRUE(QFile::copy(QStringLiteral(CANTAVO_BIN_DIR "/cantavo-cli"), lonely));

  const CliRun run =
      Run({QStringLiteral("extract"), QStringLiteral("lyricscafe"), kLyricsCafePage}, {}, lonely);
  EXPECT_EQ(run.exitCode, 1);
  // Still markup with bare LF line ends, unlike the CR LF plain text that the rendered page gives
  // in the first test.
  EXPECT_EQ(run.out, QByteArray("\n<h3>Tin Roof Waltz</h3>\n"
                                "Rain on the tin roof, one two three,<br>\n"
                                "Dance in the kitchen, dance with me,<br>\n"
                                "<br>\n"
                                "Pi\xc3\xb1"
                                "a colada and a slow guitar,<br>\n"
                                "Tin roof waltz under every star.<br>\n"));
}

TEST_F(CantavoCli, ExtractRefusesAnUnknownSiteKeyAndNamesTheKnownOnes) {
  const CliRun run = Run({QStringLiteral("extract"), QStringLiteral("AZLyrics"), kAzLyricsPage});
  // Exit code 2 marks a refused command with nothing printed, while 1 marks an extraction that ran
  // and failed.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.contains("\"AZLyrics\"")) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("sing365, lyricsdownload, ")) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(", rare-lyrics")) << run.err.toStdString();
}

TEST_F(CantavoCli, ExtractRefusesAPageFileThatCannotBeRead) {
  // The path lies in the fresh home folder, so no such file exists.
  const CliRun run = Run(
      {QStringLiteral("extract"), QStringLiteral("azlyrics"), home.filePath(QStringLiteral("none.html"))});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
}

TEST_F(CantavoCli, CleanPrintsTheTidiedTextOfAFileOrOfStandardInput) {
  // The outer CR LF pairs go and the inner empty line stays. "^-^" turns into one space, which
  // makes three with its neighbours.
  const QByteArray text("\r\n\r\n  Caf\xc3\xa9 ^-^ line\r\n\r\nlast\r\n");
  const QByteArray tidied("  Caf\xc3\xa9   line\r\n\r\nlast");

  const CliRun fromInput = Run({QStringLiteral("clean")}, text);
  EXPECT_EQ(fromInput.exitCode, 0);
  EXPECT_EQ(fromInput.out, tidied);

  QFile file(home.filePath(QStringLiteral("lyrics.txt")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  // Closing flushes the buffered bytes to disk before the other process reads the file.
  file.close();
  const CliRun fromFile = Run({QStringLiteral("clean"), file.fileName()});
  EXPECT_EQ(fromFile.exitCode, 0);
  EXPECT_EQ(fromFile.out, tidied);
}

}  // namespace
