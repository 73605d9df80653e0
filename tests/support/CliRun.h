#pragma once
// Runs the companion tool, or another program, as a user would: arguments,
// standard input, and what it prints and returns.

#include <QByteArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

struct CliRun {
  int exitCode = -1;  // -1 when the program crashed or did not start
  QByteArray out, err;
};

inline const QString kCantavoCli = QStringLiteral(CANTAVO_BIN_DIR "/cantavo-cli");

CliRun RunCli(const QStringList& args,
              const QByteArray& input = {},
              const QString& program = kCantavoCli,
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// How the companion tool is started beyond its arguments and input.
struct CliStart {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Standard output goes to this file (a real one, or a device such as
  // /dev/full) when given; `out` then stays empty.
  QString outputFile = {};
  // Runs in the new process just before the tool starts (limits, signals).
  std::function<void()> inChild = {};
};

CliRun RunCli(const CliStart& start, const QStringList& args, const QByteArray& input = {});

// The companion tool with its standard output on a terminal (a pseudo-terminal
// in raw mode, so that the line discipline adds no CR): `out` holds the bytes
// the terminal received.
CliRun RunCliOnTerminal(const QStringList& args,
                        const QByteArray& input = {},
                        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// `cantavo-cli lookup ARGS` (with --json among them): its exit code and answer.
struct CliLookupRun {
  int exitCode = -1;
  QJsonObject json;
};

CliLookupRun RunCliLookup(const QStringList& args);
