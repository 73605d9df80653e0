#pragma once
// Commands of cantavo-cli register themselves; main() dispatches by name.
#include <QJsonObject>
#include <QStringList>
#include <QTextStream>

struct CliCommand {
  const char* name;
  const char* usage;                    // the arguments, for --help
  const char* summary;                  // one line, for --help
  int (*run)(const QStringList& args);  // args after the command name; returns the exit code
};

// Exit codes shared by the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNegative = 1;      // the command ran, the answer is "no"
inline constexpr int kExitUsage = 2;         // bad arguments or an unreadable input
inline constexpr int kExitOutputFailed = 1;  // standard output did not take all of the output

class CliCommandRegistration {
public:
  explicit CliCommandRegistration(const CliCommand& command);
};

const CliCommand* FindCliCommand(const QString& name);
QString CliUsage();

// Helpers for the commands.
QTextStream& CliErr();
// Reads FILE, or standard input when `path` is empty or "-"; false with a message on failure.
bool ReadCliInput(const QString& path, QByteArray& bytes);
// Writes text to standard output in UTF-8: exactly as given into a file or a
// pipe, with each control character but tab, LF and CR as U+FFFD on a
// terminal. A failed write is reported when the command ends, and makes its
// exit code 1.
void WriteCliText(const QString& text);
// Writes the object as one line of compact JSON. DEL and the C1 controls are
// escaped as well as the C0 controls, which JSON itself escapes: a terminal
// takes U+009B, unescaped, for CSI.
void WriteCliJson(const QJsonObject& object);
