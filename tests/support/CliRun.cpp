/*
 * Starts a program as a child process, feeds it input and collects its exit code and output. The
 * RunCli overloads set up a QProcess and leave the exchange to Run, while RunCliOnTerminal puts
 * the child's standard output on a pseudo-terminal and drains that itself. Lookups go through
 * RunCli and have their output parsed as JSON. Trouble with starting or finishing is recorded as a
 * test failure without ending the test.
 */
#include "support/CliRun.h"

#include <QJsonDocument>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <QDeadlineTimer>
#include <QProcess>
#include <cerrno>
#include <cstdlib>

namespace {
// Environment, redirection and child modifier must be set on cli before this call, as it starts
// the process at once. Closing the write channel gives the child its end of input; a program that
// reads to the end would wait without it. A crash is returned as -1.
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
  // With a file set, the output goes there and the returned standard output is empty.
  if (!start.outputFile.isEmpty()) cli.setStandardOutputFile(start.outputFile);
  if (start.inChild) cli.setChildProcessModifier(start.inChild);
  return Run(cli, kCantavoCli, args, input);
}

CliRun RunCliOnTerminal(const QStringList& args,
                        const QByteArray& input,
                        const QProcessEnvironment& environment) {
  // O_NOCTTY keeps the terminal from becoming the controlling one of the test process.
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return {};
  }
  const int screen = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
  // Raw mode switches off output processing, which could otherwise turn a line feed from the tool
  // into CR LF and alter the bytes under test.
  termios raw{};
  ::tcgetattr(screen, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(screen, TCSANOW, &raw);

  QProcess cli;
  cli.setProcessEnvironment(environment);
  // Runs in the child after QProcess has set up its pipes, so standard output alone moves to the
  // terminal; input and errors stay on pipes.
  cli.setChildProcessModifier([screen] {
    ::dup2(screen, STDOUT_FILENO);
    ::close(screen);
  });
  cli.start(kCantavoCli, args);
  // The tool's copy is the terminal's only writer from here on: the terminal
  // reports its end (EIO) once the tool has ended.
  ::close(screen);
  EXPECT_TRUE(cli.waitForStarted());
  cli.write(input);
  cli.closeWriteChannel();
  // QProcess buffers what is written, and the loop below runs no event loop that would send it.
  cli.waitForBytesWritten();

  QByteArray received;
  const QDeadlineTimer deadline(60'000);
  char buffer[4096];
  while (!deadline.hasExpired()) {
    pollfd ready{terminal, POLLIN, 0};
    // Waits at most 50 ms at a time, so the deadline is looked at again even when the tool stays
    // silent. Reading while the tool runs keeps it from blocking on a full terminal buffer.
    if (::poll(&ready, 1, 50) <= 0) continue;
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got > 0)
      received.append(buffer, got);
    else if (got == 0 || errno != EINTR)
      break;
  }
  ::close(terminal);
  EXPECT_TRUE(cli.waitForFinished(60'000));
  return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1, received,
          cli.readAllStandardError()};
}

// Output that is not a JSON object gives an empty object, with the exit code still reported.
CliLookupRun RunCliLookup(const QStringList& args) {
  const CliRun run = RunCli(QStringList{QStringLiteral("lookup")} + args);
  return {run.exitCode, QJsonDocument::fromJson(run.out).object()};
}
