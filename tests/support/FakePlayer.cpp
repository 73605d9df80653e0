/*
 * Starts the fake player program and keeps the X window ids it reports. The constructors only
 * build the argument list; Start runs the program, and WaitReady reads the "ready" line that comes
 * after the start and again after a new title. Closing the program's standard input is the request
 * to end.
 */
#include "support/FakePlayer.h"

#include <QStringList>

namespace {
constexpr int kWaitMs = 20000;
}

FakePlayer::FakePlayer(const QString& instance, const QString& windowClass, const QString& title)
    : FakePlayer(instance, windowClass, title, Options{}) {}

FakePlayer::FakePlayer(const QString& instance,
                       const QString& windowClass,
                       const QString& title,
                       Options options) {
  QStringList args;
  if (options.wmNameOnly) args << QStringLiteral("--wm-name-only");
  args << instance << windowClass << title;
  Start(args);
}

FakePlayer::FakePlayer(const QString& instance,
                       const QString& windowClass,
                       const std::vector<WindowSpec>& windows) {
  QStringList args{instance, windowClass};
  // The flags go before the title of the window they describe, so { "A" }, { "B", hidden } gives A
  // --hidden B.
  for (const WindowSpec& window : windows) {
    if (window.hidden) args << QStringLiteral("--hidden");
    if (window.main) args << QStringLiteral("--main");
    args << window.title;
  }
  Start(args);
}

void FakePlayer::Start(const QStringList& args) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral(CANTAVO_BIN_DIR "/fake-player"), args);
  if (process_.waitForStarted(kWaitMs)) WaitReady();
}

FakePlayer::~FakePlayer() { Close(); }

bool FakePlayer::WaitReady() {
  while (!process_.canReadLine()) {
    // A read may bring only part of a line, hence the loop until a whole one is there.
    if (!process_.waitForReadyRead(kWaitMs)) return false;
  }
  const QList<QByteArray> words = process_.readLine().trimmed().split(' ');
  // "ready 4194305 4194310" gives two ids; a line without an id, or with a word that is no number,
  // fails and leaves windows_ as it was.
  if (words.size() < 2 || words.front() != "ready") return false;
  std::vector<std::uint32_t> windows;
  for (qsizetype i = 1; i < words.size(); ++i) {
    const std::uint32_t window = words[i].toUInt();
    if (window == 0) return false;
    windows.push_back(window);
  }
  windows_ = std::move(windows);
  return true;
}

bool FakePlayer::SetTitle(const QString& title) {
  if (process_.state() != QProcess::Running) return false;
  // The newline ends the title, so the title itself must hold none.
  process_.write(title.toUtf8() + '\n');
  return process_.waitForBytesWritten(kWaitMs) && WaitReady();
}

void FakePlayer::Close() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.closeWriteChannel();
  if (!process_.waitForFinished(kWaitMs)) {
    process_.kill();
    process_.waitForFinished(kWaitMs);
  }
}
