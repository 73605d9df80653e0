// What cantavo-cli sends to a terminal: control characters in a file it is
// given (a hostile page, an old lyrics file) would command the terminal, so a
// terminal gets U+FFFD in their place, while a pipe gets the text unchanged.
#include "support/CliRun.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
using namespace Qt::Literals::StringLiterals;

// A fixture page with control characters; the test below asserts that they come through a pipe.
const QString kEscapesPage =
    QStringLiteral(CANTAVO_FIXTURES_DIR "/web/www.azlyrics.com/lyrics/signalflare/escapesequence.html");
// The literal is split after \x9b because a hex escape runs on over following hex digits and would
// take in the 31. The _ba suffix keeps the length of the literal, so the NUL stays inside and does
// not end the text.
const QByteArray kEscapes =
    "\x1b]0;TITLE\x07Retitled\r\n\xc2\x9b"
    "31mred\x00 and \x7f gone\r\n"_ba;

// The bytes a terminal takes for commands: C0 but tab, LF and CR, DEL, and C1
// (U+0080-U+009F, C2 80-C2 9F in UTF-8).
bool HoldsTerminalCommands(const QByteArray& bytes) {
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    // Where char is signed, a byte such as 0xc2 would be negative and pass for a C0 control
    // without this cast.
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7f) return true;
    // C2 A0 and above are printable, such as the no-break space, so the second byte decides.
    if (byte == 0xc2 && i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) < 0xa0) return true;
  }
  return false;
}

// The text with each character that commands a terminal as U+FFFD.
QByteArray Replaced(const QByteArray& utf8) {
  // The text is decoded first so that a C1 character, two bytes in UTF-8, becomes one U+FFFD and
  // not two: C2 9B turns into EF BF BD.
  QString text = QString::fromUtf8(utf8);
  for (QChar& c : text)
    if ((c < u' ' && c != u'\t' && c != u'\n' && c != u'\r') || (c >= u'\x7f' && c <= u'\x9f'))
      c = QChar::ReplacementCharacter;
  return text.toUtf8();
}

class TerminalOutput : public testing::Test {
protected:
  // Runs after the members are built, so home already has its path. Home, data, config and
  // temporary files of the program all go there.
  TerminalOutput() {
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.insert(u"TMPDIR"_s, home.path());
  }

  QString WriteFile(const QString& path, const QByteArray& bytes) {
    const QString full = home.filePath(path);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    return full;
  }

  QTemporaryDir home;
  // Starts as a copy of the test's own environment, so that variables not set in the constructor,
  // such as PATH, still reach the program.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(TerminalOutput, ControlCharactersReachATerminalAsReplacementCharactersAndAPipeUnchanged) {
  // The name without .mll is the key of the lookup case.
  WriteFile(u"data/Cantavo/lyrics/old - file.mll"_s, kEscapes);
  const QString lrc = WriteFile(u"synced.lrc"_s,
                                "[00:01.00]\x1b]0;TITLE\x07Retitled\n[00:02.00]\xc2\x9b"
                                "31mred\x7f\n"_ba);
  struct Case {
    const char* name;
    QStringList args;
    QByteArray input;
  };
  const Case cases[] = {
      {"render of a page", {u"render"_s, kEscapesPage}, {}},
      {"clean of a text", {u"clean"_s}, kEscapes},
      {"extract that fails and prints the rendered page", {u"extract"_s, u"elyrics"_s, kEscapesPage}, {}},
      {"lookup of an old lyrics file", {u"lookup"_s, u"old - file"_s, u"--offline"_s}, {}},
      {"lrc", {u"lrc"_s, lrc}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun piped = RunCli(c.args, c.input, kCantavoCli, environment);
    const CliRun onTerminal = RunCliOnTerminal(c.args, c.input, environment);
    // If the piped output held no control characters, the terminal checks below would prove
    // nothing, so the case stops here.
    ASSERT_TRUE(HoldsTerminalCommands(piped.out)) << piped.out.toStdString() << piped.err.toStdString();
    EXPECT_FALSE(HoldsTerminalCommands(onTerminal.out)) << onTerminal.out.toStdString();
    // Stronger than the check above: apart from the replaced characters, the terminal gets just
    // what the pipe gets.
    EXPECT_EQ(onTerminal.out, Replaced(piped.out));
    EXPECT_TRUE(onTerminal.out.contains("\xef\xbf\xbd")) << onTerminal.out.toStdString();
    // Compared and not fixed, since the extract case is meant to fail.
    EXPECT_EQ(onTerminal.exitCode, piped.exitCode);
  }
}

TEST_F(TerminalOutput, JsonEscapesDelAndC1AsWellAsC0) {
  WriteFile(u"data/Cantavo/lyrics/old - file.mll"_s, kEscapes);
  const QStringList args{u"lookup"_s, u"old - file"_s, u"--offline"_s, u"--json"_s};
  const CliRun piped = RunCli(args, {}, kCantavoCli, environment);
  EXPECT_EQ(piped.exitCode, 0) << piped.err.toStdString();
  EXPECT_TRUE(
      piped.out.contains(R"("text":"\u001b]0;TITLE\u0007Retitled\r\n\u009b31mred\u0000 and \u007f gone)"))
      << piped.out.toStdString();
  EXPECT_FALSE(HoldsTerminalCommands(piped.out)) << piped.out.toStdString();
  // The escapes leave nothing to replace, so the terminal gets the same bytes and the JSON keeps
  // its meaning.
  EXPECT_EQ(RunCliOnTerminal(args, {}, environment).out, piped.out);
}

}  // namespace
