#pragma once
// For tests of code that reports back through the Qt event loop: one
// application object per test program, and a wait that keeps delivering events.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <chrono>

// The test program's application object, made on first use.
inline QCoreApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "cantavo-test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app =
      QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
  return *app;
}

// Delivers events until `done()` holds or `limit` has passed; true when it held.
template <typename Condition>
bool SpinUntil(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  TestApplication();
  const QDeadlineTimer deadline(limit);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(2);
  }
  return true;
}

// Delivers events for `span`, for tests that a report does not come.
inline void SpinFor(std::chrono::milliseconds span) {
  SpinUntil([] { return false; }, span);
}
