// cantavo-cli links, run as the program it is, on a real file and on
// standard input.
#include "support/CliRun.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Puts the subcommand name in front, so the tests below list just what follows "links"; the input
// reaches the program's standard input and is empty unless given.
CliRun RunLinks(const QStringList& args, const QByteArray& input = {}) {
  return RunCli(QStringList{QStringLiteral("links")} + args, input);
}

// Shift_JIS, declared only in its <meta>: the link text and the path hold
// Japanese that must come out percent-encoded in UTF-8.
const QByteArray kShiftJisPage =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"
    "<base href=\"/kashi/\"></head><body>"
    "<a href=\"\x89\xCC\x8E\x8C.html\">\x89\xCC\x8E\x8C</a>\n"
    "<a href=\"http://WWW.Example.COM:80/a/../b\">b</a>\n"
    "<a href=\"#top\">top</a>"
    "</body></html>";

TEST(LinksCommand, PrintsTheAbsoluteAddressOfEachLinkOfAFileOnALine) {
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("page.html")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(kShiftJisPage);
  // The program reads the file from another process, so QFile's buffer must be flushed to disk
  // before the run.
  file.close();

  const CliRun run = RunLinks(
      {QStringLiteral("--base"), QStringLiteral("http://www.kashi.example/song/1"), file.fileName()});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out,
            "http://www.kashi.example/kashi/%E6%AD%8C%E8%A9%9E.html\n"
            "http://www.example.com/b\n"
            "http://www.kashi.example/kashi/#top\n");
  EXPECT_EQ(run.err, "");
}

// Standard input is read both when no file is named and when the file is "-". A page without links
// is a success with empty output, not an error.
TEST(LinksCommand, ReadsStandardInputAndPrintsNothingForAPageWithoutLinks) {
  const CliRun withLinks =
      RunLinks({QStringLiteral("--base"), QStringLiteral("http://h.example/")}, "<p><a href=x>x</a></p>");
  EXPECT_EQ(withLinks.exitCode, 0) << withLinks.err.toStdString();
  EXPECT_EQ(withLinks.out, "http://h.example/x\n");

  const CliRun without =
      RunLinks({QStringLiteral("--base"), QStringLiteral("http://h.example/"), QStringLiteral("-")},
               "<p>no links</p>");
  EXPECT_EQ(without.exitCode, 0) << without.err.toStdString();
  EXPECT_EQ(without.out, "");
}

// An href that does not resolve is printed as written, but no character of it
// may end its line: a page must not add links of its own making to the list.
TEST(LinksCommand, EscapesControlCharactersSoThatEachLinkStaysOnOneLine) {
  // The parser turns &#10; into a real line feed inside the href. The unclosed "[" keeps the first
  // three from resolving, so their control characters come out as escapes, while the percent sign
  // in "50%" stays as it is. The last one resolves, and URL parsing itself removes the line feed.
  const CliRun run = RunLinks({QStringLiteral("--base"), QStringLiteral("http://h.example/")},
                              "<a href=\"http://[x&#10;http://forged.example/\">a</a>"
                              "<a href=\"http://[y&#13;&#10;z&#9;&#127;\">b</a>"
                              "<a href=\"http://[50%\">c</a>"
                              "<a href=\"ok&#10;.html\">d</a>");
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out,
            "http://[x%0Ahttp://forged.example/\n"
            "http://[y%0D%0Az%09%7F\n"
            "http://[50%\n"
            "http://h.example/ok.html\n");

  const CliRun help = RunCli({QStringLiteral("--help")});
  EXPECT_TRUE(help.out.contains("percent escape (%0A for a line feed)")) << help.out.toStdString();
}

// Callers can tell a usage error by exit code 2 and an empty standard output. The message is
// matched as a substring that names the option, operand or path at fault.
TEST(LinksCommand, BadArgumentsAndUnreadableFilesAreUsageErrors) {
  const struct {
    const char* what;
    QStringList args;
    const char* message;
  } cases[] = {
      {"no --base", {QStringLiteral("page.html")}, "--base ADDRESS"},
      {"--base without its address", {QStringLiteral("--base")}, "--base ADDRESS"},
      {"an unknown option",
       {QStringLiteral("--base"), QStringLiteral("http://h/"), QStringLiteral("--all")},
       "--all"},
      {"two files",
       {QStringLiteral("--base"), QStringLiteral("http://h/"), QStringLiteral("a"), QStringLiteral("b")},
       "\"b\""},
      {"a missing file",
       {QStringLiteral("--base"), QStringLiteral("http://h/"), QStringLiteral("/no/such/page.html")},
       "/no/such/page.html"},
  };
  for (const auto& c : cases) {
    const CliRun run = RunLinks(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_TRUE(run.err.contains(c.message)) << c.what << ": " << run.err.toStdString();
  }
}

}  // namespace
