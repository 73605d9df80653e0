/*
 * Carries SIGTERM, SIGHUP and SIGINT into the Qt event loop: the handler writes a byte to a socket
 * pair, and a notifier on its other end emits QuitAsked. The pair is global to the file, so only
 * one object may exist at a time. Without Q_OS_UNIX nothing is emitted.
 */
#include "gui/QuitSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace {
int signalPipe[2] = {-1, -1};

// Only an async-signal-safe write here; the UI thread reads the byte.
void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
}
}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) return;
  notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    // Non-blocking, so the loop ends once the pair is empty; signals that pile up beforehand give
    // one QuitAsked.
    while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    emit QuitAsked();
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

QuitSignals::~QuitSignals() {
  // Default actions return before the descriptors close, so no handler writes to a closed one.
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
  delete notifier_;
  for (int& fd : signalPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}
#else
QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {}
QuitSignals::~QuitSignals() = default;
#endif
