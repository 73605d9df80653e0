// Every command of cantavo-cli that prints, with standard output on a full
// disk (/dev/full): the output is lost, so the command fails and says so.
#include "support/CliRun.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
using namespace Qt::Literals::StringLiterals;

// The data and config folders of the program lie in a temporary home, so the tests neither read
// nor change the lyrics and settings of the user who runs them.
class OutputFailure : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(lyricsFolder));
    // The file name is the song key that the two lookup cases ask for, so they find it with
    // --offline.
    Put(lyricsFolder + u"/Band - Song.mll"_s, "la la\r\n");
    Put(page, "<p><a href=\"/lyrics/x.html\">lyrics</a></p>");
    start.environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    start.environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    start.environment.remove(u"DISPLAY"_s);
  }
  // A fatal failure returns from Put only, not from SetUp, but googletest then leaves out the test
  // body.
  static void Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
  }

  // Must stay above lyricsFolder and page: members are initialised in the order of declaration,
  // and both take their paths from it.
  QTemporaryDir home;
  QString lyricsFolder = home.filePath(u"data/Cantavo/lyrics"_s);
  QString page = home.filePath(u"page.html"_s);
  CliStart start;
};

TEST_F(OutputFailure, AWriteThatFailsIsExitOneWithAMessage) {
  const struct {
    const char* what;
    QStringList args;
    QByteArray input;
  } cases[] = {
      {"render", {u"render"_s, page}, {}},
      {"links", {u"links"_s, u"--base"_s, u"http://h.example/"_s, page}, {}},
      {"clean", {u"clean"_s}, "\r\nla la\r\n\r\n"},
      {"lookup --json", {u"lookup"_s, u"Band - Song"_s, u"--offline"_s, u"--json"_s}, {}},
      {"lookup", {u"lookup"_s, u"Band - Song"_s, u"--offline"_s}, {}},
      {"title", {u"title"_s, u"winamp"_s}, {}},
      {"--help", {u"--help"_s}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The command succeeds and prints when its output has somewhere to go.
    start.outputFile = home.filePath(u"out.txt"_s);
    const CliRun printed = RunCli(start, c.args, c.input);
    EXPECT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    // Without this check a command that prints nothing could not show a lost write below.
    EXPECT_GT(QFileInfo(start.outputFile).size(), 0);

    // Every write to /dev/full fails with ENOSPC, whose system text ends the expected message.
    start.outputFile = u"/dev/full"_s;
    const CliRun lost = RunCli(start, c.args, c.input);
    EXPECT_EQ(lost.exitCode, 1);
    EXPECT_TRUE(lost.err.contains("could not write the output: No space left on device"))
        << lost.err.toStdString();
  }
}

}  // namespace
