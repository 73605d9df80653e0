// cantavo-cli clean [FILE]: the tidying that every extraction ends with, on a
// UTF-8 text from FILE or standard input.
#include "cli/CliCommand.h"
#include "extractors/LyricsTextCleanup.h"

namespace {

int RunClean(const QStringList& args) {
  if (args.size() > 1) {
    CliErr() << "cantavo-cli clean: give at most one text file" << Qt::endl;
    return kExitUsage;
  }
  if (!args.isEmpty() && args[0].startsWith(QLatin1String("--"))) {
    CliErr() << "cantavo-cli clean: unexpected argument \"" << args[0] << "\"" << Qt::endl;
    return kExitUsage;
  }
  QByteArray bytes;
  if (!ReadCliInput(args.value(0), bytes)) return kExitUsage;
  QString text = QString::fromUtf8(bytes);
  CleanLyricsText(text);
  WriteCliText(text);
  return kExitOk;
}

const CliCommandRegistration registration({
    "clean",
    "[FILE]",
    "print the text (FILE or standard input, UTF-8) with its leading and trailing line ends tidied away",
    RunClean,
});

}  // namespace
