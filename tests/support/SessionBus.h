#pragma once
// A private D-Bus session bus for one test or benchmark program: its own
// dbus-daemon, whose address goes into DBUS_SESSION_BUS_ADDRESS so that this
// program and every child it starts talk on it and never on the user's bus.
// The daemon dies with the program that started it, even when that crashes.
//
// Header-only so that the benchmarks, which link no test support library,
// can use it too.

#include <sys/prctl.h>
#include <unistd.h>
#include <QByteArray>
#include <QProcess>
#include <csignal>
#include <cstdlib>

class SessionBus {
public:
  // Starts the daemon and waits for its address; Address() is "" when it failed.
  SessionBus() {
    daemon_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.setStandardErrorFile(QProcess::nullDevice());
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                   QStringLiteral("--print-address")});
    if (!daemon_.waitForStarted(10'000)) return;
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10'000)) {
    }
    address_ = daemon_.readLine().trimmed();
    if (address_.isEmpty() || setenv("DBUS_SESSION_BUS_ADDRESS", address_.constData(), 1) != 0)
      address_.clear();
  }
  ~SessionBus() {
    daemon_.kill();
    daemon_.waitForFinished(10'000);
  }
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  const QByteArray& Address() const { return address_; }

private:
  QProcess daemon_;
  QByteArray address_;
};

// One private bus for the whole test program, made on first use, before
// anything connects to a session bus.
inline const SessionBus& PrivateBus() {
  static const SessionBus bus;
  return bus;
}
