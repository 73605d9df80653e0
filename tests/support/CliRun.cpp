#include "support/CliRun.h"

#include <QJsonDocument>

#include <gtest/gtest.h>
#include <QProcess>

namespace {
CliRun Run(QProcess& cli, const QString& program, const QStringList& args, const QByteArray& input) {
  cli.start(program, args);
  EXPECT_TRUE(cli.waitForStarted()) << program.toStdString();
  cli.write(input);
  cli.closeWriteChannel();
  EXPECT_TRUE(cli.waitForFinished(60'000));
  return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1, cli.readAllStandardOutput(),
          cli.readAllStandardError()};
}
}  // namespace

CliRun RunCli(const QStringList& args,
              const QByteArray& input,
              const QString& program,
              const QProcessEnvironment& environment) {
  QProcess cli;
  cli.setProcessEnvironment(environment);
  return Run(cli, program, args, input);
}

CliRun RunCli(const CliStart& start, const QStringList& args, const QByteArray& input) {
  QProcess cli;
  cli.setProcessEnvironment(start.environment);
  if (!start.outputFile.isEmpty()) cli.setStandardOutputFile(start.outputFile);
  if (start.inChild) cli.setChildProcessModifier(start.inChild);
  return Run(cli, kCantavoCli, args, input);
}

CliLookupRun RunCliLookup(const QStringList& args) {
  const CliRun run = RunCli(QStringList{QStringLiteral("lookup")} + args);
  return {run.exitCode, QJsonDocument::fromJson(run.out).object()};
}
