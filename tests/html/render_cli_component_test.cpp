// cantavo-cli render, run as the program it is, on a real file and on
// standard input, with its parser helper beside it and without.
#include "support/CliRun.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The defaults give the command an empty standard input and run the built program; the last test
// passes a copy of it instead.
CliRun RunRender(const QStringList& args,
                 const QByteArray& input = {},
                 const QString& program = kCantavoCli) {
  return RunCli(QStringList{QStringLiteral("render")} + args, input, program);
}

// windows-1252, declared only in its <meta>.
const QByteArray kPage =
    "<html><head><meta http-equiv='Content-Type' content='text/html; charset=windows-1252'>"
    "<title>Caf\xE9</title><script>var x = '<p>';</script></head>"
    "<body><p>Caf\xE9 &amp; bar</p>line 1<br>\nline 2 \x96 end<br></body></html>";
// Byte E9 becomes C3 A9 and byte 96, an en dash in windows-1252, becomes E2 80 93. The title and
// script add nothing, the paragraph's end leaves a blank line, and the line feed after the first
// <br> adds no second break. Lines end in CR LF, the last one from the closing <br>.
const QByteArray kPageText = "Caf\xC3\xA9 & bar\r\n\r\nline 1\r\nline 2 \xE2\x80\x93 end\r\n";

TEST(RenderCommand, PrintsTheRenderedTextInUtf8ExactlyFromAFileOrStandardInput) {
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("page.html")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(kPage);
  // Closing flushes the buffered bytes, so the program started next reads the whole page.
  file.close();

  const CliRun fromFile = RunRender({file.fileName()});
  EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err.toStdString();
  EXPECT_EQ(fromFile.out, kPageText);
  EXPECT_EQ(fromFile.err, "");

  // No argument and "-" both read standard input.
  for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("-")}}) {
    const CliRun fromInput = RunRender(args, kPage);
    EXPECT_EQ(fromInput.exitCode, 0) << fromInput.err.toStdString();
    EXPECT_EQ(fromInput.out, kPageText);
  }
}

TEST(RenderCommand, BadArgumentsAndUnreadableFilesAreUsageErrors) {
  // Each message must name the argument at fault: with two files, that is the second.
  const struct {
    const char* what;
    QStringList args;
    const char* message;
  } cases[] = {
      {"two files", {QStringLiteral("a.html"), QStringLiteral("b.html")}, "\"b.html\""},
      {"an option", {QStringLiteral("--all")}, "\"--all\""},
      {"a missing file", {QStringLiteral("/no/such/page.html")}, "/no/such/page.html"},
  };
  for (const auto& c : cases) {
    const CliRun run = RunRender(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_TRUE(run.err.contains(c.message)) << c.what << ": " << run.err.toStdString();
  }
}

TEST(RenderCommand, WithoutItsParserHelperReportsARenderFailure) {
  QTemporaryDir dir;
  const QString lonely = dir.filePath(QStringLiteral("cantavo-cli"));
  // The copy sits alone in a fresh folder, so no helper is beside it.
  ASSERT_TRUE(QFile::copy(QStringLiteral(CANTAVO_BIN_DIR "/cantavo-cli"), lonely));

  const CliRun run = RunRender({}, kPage, lonely);
  // A failed render exits with 1, which tells it from a usage error's 2.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.contains("could not be rendered")) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("cantavo-render")) << run.err.toStdString();
}

}  // namespace
