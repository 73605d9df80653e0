// cantavo-cli as a careless caller starts it: asking a command for help, with
// standard input or output closed, or without a display.
#include "support/CliRun.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <unistd.h>

namespace {
using namespace Qt::Literals::StringLiterals;

// Given as a file, so the test of closed output does not depend on standard input.
const QString kPage = QStringLiteral(CANTAVO_FIXTURES_DIR "/pages/br_runs.html");

TEST(CliHelp, EveryCommandShowsItsUsageAndReadsNoInput) {
  // Help has to win wherever it stands and even when the command is incomplete: the lrc row has a
  // time but no file.
  const struct {
    QStringList args;
    const char* usage;
  } cases[] = {
      {{u"clean"_s, u"--help"_s}, "Usage: cantavo-cli clean [FILE]\n"},
      {{u"render"_s, u"--help"_s}, "Usage: cantavo-cli render [FILE]\n"},
      {{u"links"_s, u"--base"_s, u"http://h.example/"_s, u"--help"_s}, "Usage: cantavo-cli links --base"},
      {{u"extract"_s, u"azlyrics"_s, u"--help"_s}, "Usage: cantavo-cli extract SITEKEY"},
      {{u"lookup"_s, u"--help"_s}, "Usage: cantavo-cli lookup \"artist - title\""},
      {{u"title"_s, u"--help"_s}, "Usage: cantavo-cli title winamp|wmp|xmplay"},
      {{u"lrc"_s, u"--at"_s, u"1:23.5"_s, u"--help"_s}, "Usage: cantavo-cli lrc FILE [--at TIME]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    // The input is there only to prove it is not used: its text must not turn up in the output.
    const CliRun run = RunCli(c.args, "<p>the input</p>");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(c.usage)) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("the input"));
    EXPECT_EQ(run.err, "");
  }
  const QByteArray list = RunCli({u"--help"_s}).out;
  EXPECT_TRUE(list.contains("COMMAND --help"));
  EXPECT_TRUE(list.contains("  lrc FILE [--at TIME]\n      print the synced lyrics")) << list.toStdString();
}

TEST(CliStreams, ClosedStandardInputIsSaidToBeClosed) {
  // Descriptor 0 is standard input; the hook closes it for the started program.
  const CliStart closedInput{.inChild = [] { ::close(0); }};
  // Three ways to read standard input: no file named, "-" in its place, and a command with an
  // option of its own.
  for (const QStringList& args : {QStringList{u"render"_s}, QStringList{u"clean"_s, u"-"_s},
                                  QStringList{u"links"_s, u"--base"_s, u"http://h.example/"_s}}) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    const CliRun run = RunCli(closedInput, args);
    // Unreadable input gives 2, while output that can't be written gives 1 in the next test.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "cantavo-cli: cannot read standard input: it is closed\n");
  }
}

TEST(CliStreams, OutputToAClosedStandardOutputFails) {
  const CliRun run = RunCli(CliStart{.inChild = [] { ::close(1); }}, {u"render"_s, kPage});
  EXPECT_EQ(run.exitCode, 1);
  // "Bad file descriptor" is the system's text for EBADF, the error of a write to a closed
  // descriptor.
  EXPECT_TRUE(run.err.contains("could not write the output: Bad file descriptor")) << run.err.toStdString();
}

TEST(CliTitle, SaysWhenTheDisplayCannotBeReached) {
  const struct {
    // nullopt leaves DISPLAY unset, which has a message of its own.
    std::optional<QString> display;
    const char* message;
  } cases[] = {
      {std::nullopt, "DISPLAY is not set, so no player window can be found"},
      {u":65000"_s, "the display \":65000\" cannot be reached, so no player window can be found"},
  };
  for (const auto& c : cases) {
    CliStart start;
    // Both variables are taken out first, so the desktop on which the tests run can't supply a
    // display.
    start.environment.remove(u"DISPLAY"_s);
    start.environment.remove(u"WAYLAND_DISPLAY"_s);
    if (c.display) start.environment.insert(u"DISPLAY"_s, *c.display);
    const CliRun run = RunCli(start, {u"title"_s, u"xmplay"_s});
    // A display out of reach is not a failure of the command: it prints its usual answer for a
    // missing window, and the reason goes to standard error only.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "window not found\n");
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
  }
}

}  // namespace
