#include "support/CliRun.h"

#include <QProcess>
#include <gtest/gtest.h>

CliRun RunCli(const QStringList& args, const QByteArray& input, const QString& program,
              const QProcessEnvironment& environment) {
  QProcess cli;
  cli.setProcessEnvironment(environment);
  cli.start(program, args);
  EXPECT_TRUE(cli.waitForStarted()) << program.toStdString();
  cli.write(input);
  cli.closeWriteChannel();
  EXPECT_TRUE(cli.waitForFinished(60'000));
  return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1, cli.readAllStandardOutput(),
          cli.readAllStandardError()};
}
