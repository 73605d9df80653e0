#pragma once
// Runs the companion tool, or another program, as a user would: arguments,
// standard input, and what it prints and returns.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct CliRun {
  int exitCode = -1;  // -1 when the program crashed or did not start
  QByteArray out, err;
};

inline const QString kCantavoCli = QStringLiteral(CANTAVO_BIN_DIR "/cantavo-cli");

CliRun RunCli(const QStringList& args, const QByteArray& input = {}, const QString& program = kCantavoCli,
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The companion tool with its standard output going to the file `outputPath`
// (a real file, or a device such as /dev/full); `out` stays empty.
CliRun RunCliWithOutputTo(const QString& outputPath, const QStringList& args, const QByteArray& input = {},
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
