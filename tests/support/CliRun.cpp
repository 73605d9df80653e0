#include "support/CliRun.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {
CliRun Run(QProcess& cli, const QString& program, const QStringList& args, const QByteArray& input,
           const QProcessEnvironment& environment) {
  cli.setProcessEnvironment(environment);
  cli.start(program, args);
  EXPECT_TRUE(cli.waitForStarted()) << program.toStdString();
  cli.write(input);
  cli.closeWriteChannel();
  EXPECT_TRUE(cli.waitForFinished(60'000));
  return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1, cli.readAllStandardOutput(),
          cli.readAllStandardError()};
}
}  // namespace

CliRun RunCli(const QStringList& args, const QByteArray& input, const QString& program,
              const QProcessEnvironment& environment) {
  QProcess cli;
  return Run(cli, program, args, input, environment);
}

CliRun RunCliWithOutputTo(const QString& outputPath, const QStringList& args, const QByteArray& input,
                          const QProcessEnvironment& environment) {
  QProcess cli;
  cli.setStandardOutputFile(outputPath);
  return Run(cli, kCantavoCli, args, input, environment);
}
