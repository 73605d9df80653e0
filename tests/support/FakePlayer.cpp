#include "support/FakePlayer.h"

#include <QStringList>

namespace {
constexpr int kWaitMs = 20000;
}

FakePlayer::FakePlayer(const QString& instance, const QString& windowClass, const QString& title)
    : FakePlayer(instance, windowClass, title, Options{}) {}

FakePlayer::FakePlayer(const QString& instance, const QString& windowClass, const QString& title,
                       Options options) {
  QStringList args;
  if (options.wmNameOnly) args << QStringLiteral("--wm-name-only");
  args << instance << windowClass << title;
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral(CANTAVO_BIN_DIR "/fake-player"), args);
  if (process_.waitForStarted(kWaitMs)) WaitReady();
}

FakePlayer::~FakePlayer() { Close(); }

bool FakePlayer::WaitReady() {
  while (!process_.canReadLine()) {
    if (!process_.waitForReadyRead(kWaitMs)) return false;
  }
  const QByteArray line = process_.readLine().trimmed();
  if (!line.startsWith("ready ")) return false;
  window_ = line.mid(6).toUInt();
  return window_ != 0;
}

bool FakePlayer::SetTitle(const QString& title) {
  if (process_.state() != QProcess::Running) return false;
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
