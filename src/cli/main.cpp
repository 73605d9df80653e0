// cantavo-cli: every piece of the lyrics pipeline, run on files and on the live
// desktop without a window, through the same code the window uses.
#include "cli/CliCommand.h"
#include "core/ControlCharacters.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
std::vector<CliCommand>& Commands() {
  static std::vector<CliCommand> commands;
  return commands;
}

// The system's reason for the first write to standard output that failed, 0
// while every write went through.
int outputFailure = 0;

// Whether standard input and output were closed when the program started.
bool inputClosed = false;
bool outputClosed = false;

bool OutputIsTerminal() {
#ifdef Q_OS_WIN
  return _isatty(_fileno(stdout)) != 0;
#else
  return ::isatty(STDOUT_FILENO) == 1;
#endif
}

// A terminal takes control characters for commands: ESC and CSI start
// sequences that retitle or clear it. Found lyrics hold none, but a file given
// to a command (a page, an old lyrics file) may, so on a terminal each is
// shown as U+FFFD. Into a file or a pipe the text goes byte for byte.
QString ForOutput(QString text) {
  static const bool terminal = OutputIsTerminal();
  if (!terminal) return text;
  for (QChar& unit : text)
    if (IsControlCharacter(unit.unicode())) unit = QChar::ReplacementCharacter;
  return text;
}

#ifndef Q_OS_WIN
// A standard stream that the caller closed leaves its descriptor free, and the
// next file the program opens (Qt's own event descriptors among them) would take
// that number: "standard input" would then read from Qt's wake-up descriptor.
// Each closed one is held open on /dev/null instead, and remembered as closed.
void HoldClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == 0) inputClosed = true;
    if (fd == 1) outputClosed = true;
    const int held = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (held > fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}
#endif

QString CommandUsage(const CliCommand& c) {
  return QStringLiteral("Usage: cantavo-cli %1 %2\n    %3\n")
      .arg(QLatin1String(c.name), QLatin1String(c.usage), QLatin1String(c.summary));
}

void NoteOutputFailure() {
  if (outputFailure == 0) outputFailure = errno != 0 ? errno : EIO;
}

// Output that did not all reach standard output fails the command, whatever it
// found: whoever reads the output would otherwise take a part for the whole.
int FinishOutput(int exitCode) {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) NoteOutputFailure();
  if (outputFailure == 0) return exitCode;
  CliErr() << "cantavo-cli: could not write the output: " << qt_error_string(outputFailure) << Qt::endl;
  return kExitOutputFailed;
}
}  // namespace

CliCommandRegistration::CliCommandRegistration(const CliCommand& command) { Commands().push_back(command); }

const CliCommand* FindCliCommand(const QString& name) {
  for (const CliCommand& c : Commands())
    if (name == QLatin1String(c.name)) return &c;
  return nullptr;
}

QString CliUsage() {
  std::vector<CliCommand> sorted = Commands();
  std::sort(sorted.begin(), sorted.end(),
            [](const CliCommand& a, const CliCommand& b) { return qstrcmp(a.name, b.name) < 0; });
  QString text = QStringLiteral("Usage: cantavo-cli COMMAND [ARGUMENTS]\n\nCommands:\n");
  for (const CliCommand& c : sorted)
    text += QStringLiteral("  %1 %2\n      %3\n")
                .arg(QLatin1String(c.name), QLatin1String(c.usage), QLatin1String(c.summary));
  text += QStringLiteral("\n  --help  show this list\n  COMMAND --help  show that command's usage\n");
  return text;
}

QTextStream& CliErr() {
  static QTextStream err(stderr);
  return err;
}

bool ReadCliInput(const QString& path, QByteArray& bytes) {
  const bool fromInput = path.isEmpty() || path == QLatin1String("-");
  if (fromInput && inputClosed) {
    CliErr() << "cantavo-cli: cannot read standard input: it is closed" << Qt::endl;
    return false;
  }
  QFile file;
  const QString what = fromInput ? QStringLiteral("standard input") : path;
  const bool opened = fromInput ? file.open(stdin, QIODevice::ReadOnly)
                                : (file.setFileName(path), file.open(QIODevice::ReadOnly));
  if (!opened) {
    CliErr() << "cantavo-cli: cannot read " << what << ": " << file.errorString() << Qt::endl;
    return false;
  }
  bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    CliErr() << "cantavo-cli: cannot read " << what << ": " << file.errorString() << Qt::endl;
    return false;
  }
  return true;
}

void WriteCliText(const QString& text) {
  const QByteArray utf8 = ForOutput(text).toUtf8();
  errno = 0;
  if (outputClosed && !utf8.isEmpty()) {
    errno = EBADF;
    NoteOutputFailure();
    return;
  }
  if (std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout) != size_t(utf8.size()) ||
      std::fflush(stdout) != 0)
    NoteOutputFailure();
}

void WriteCliJson(const QJsonObject& object) {
  const QString json = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
  QString escaped;
  escaped.reserve(json.size());
  for (const QChar unit : json) {
    if (IsControlCharacter(unit.unicode()))
      escaped += QStringLiteral("\\u%1").arg(unit.unicode(), 4, 16, QLatin1Char('0'));
    else
      escaped += unit;
  }
  WriteCliText(escaped + u'\n');
}

int main(int argc, char** argv) {
#ifndef Q_OS_WIN
  HoldClosedStandardStreams();
#endif
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) {
    CliErr() << CliUsage();
    return kExitUsage;
  }
  const QString name = args.takeFirst();
  if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
    WriteCliText(CliUsage());
    return FinishOutput(kExitOk);
  }
  const CliCommand* command = FindCliCommand(name);
  if (!command) {
    CliErr() << "cantavo-cli: unknown command \"" << name << "\"\n\n" << CliUsage();
    return kExitUsage;
  }
  // Asked of any command, wherever it stands; a file named "--help" is "./--help".
  if (args.contains(QLatin1String("--help"))) {
    WriteCliText(CommandUsage(*command));
    return FinishOutput(kExitOk);
  }
  return FinishOutput(command->run(args));
}
