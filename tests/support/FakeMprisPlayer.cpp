/*
 * Runs the fake player as a child process and talks to it in lines. The bus name and the first
 * properties go in as arguments, and a later change goes in as one line of JSON on its standard
 * input. The constructor and Change both block until the program's answering line arrives, so a
 * test that goes on knows the step was confirmed.
 */
#include "support/FakeMprisPlayer.h"

#include <sys/prctl.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <csignal>

namespace {
constexpr int kWaitMs = 20000;
}

FakeMprisPlayer::FakeMprisPlayer(const QString& busName, const QJsonObject& properties) {
  // The kernel kills the child when the thread that started it ends, so a crashed test, which runs
  // no destructor, leaves no player holding the name.
  process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral(CANTAVO_BIN_DIR "/fake-mpris-player"),
                 {busName, QString::fromUtf8(QJsonDocument(properties).toJson(QJsonDocument::Compact))});
  if (!process_.waitForStarted(kWaitMs)) return;
  while (!process_.canReadLine())
    if (!process_.waitForReadyRead(kWaitMs)) return;
  ready_ = process_.readLine().trimmed() == "ready";
}

FakeMprisPlayer::~FakeMprisPlayer() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.closeWriteChannel();
  if (!process_.waitForFinished(kWaitMs)) {
    process_.kill();
    process_.waitForFinished(kWaitMs);
  }
}

bool FakeMprisPlayer::Change(const QJsonObject& properties,
                             const QJsonObject& changed,
                             const QStringList& invalidated) {
  const QJsonObject line{{QStringLiteral("properties"), properties},
                         {QStringLiteral("changed"), changed},
                         {QStringLiteral("invalidated"), QJsonArray::fromStringList(invalidated)}};
  // Compact JSON escapes line breaks inside strings, so the final newline is the only one and
  // marks the end of the message.
  process_.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
  while (!process_.canReadLine())
    if (!process_.waitForReadyRead(kWaitMs)) return false;
  return process_.readLine().trimmed() == "changed";
}

QJsonObject FakeMprisPlayer::Playing(const QJsonObject& metadata) {
  return {{QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")},
          {QStringLiteral("Metadata"), metadata}};
}
