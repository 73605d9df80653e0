#include "gui/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
QString RuntimeFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return folder.isEmpty() ? QDir::tempPath() : folder;
}

// The server's name carries the user: on Windows pipe names are shared by all
// sessions; elsewhere the socket lives in the user's own runtime folder.
QString ServerName() {
#ifdef Q_OS_WIN
  return QStringLiteral("Cantavo-") + qEnvironmentVariable("USERNAME");
#else
  return RuntimeFolder() + QStringLiteral("/Cantavo.socket");
#endif
}
}  // namespace

SingleInstance::SingleInstance()
    : lock_(std::make_unique<QLockFile>(RuntimeFolder() + QStringLiteral("/Cantavo.lock"))),
      serverName_(ServerName()) {
  // Only a lock whose owner is gone is stale, however old it is.
  lock_->setStaleLockTime(0);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      emit ComeForwardAsked();
    }
  });
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::AnotherCopyRuns() {
  if (lock_->tryLock(0)) {
    // The socket of a crashed copy is in the way of a new one.
    QLocalServer::removeServer(serverName_);
    server_.listen(serverName_);
    return false;
  }
  return lock_->error() == QLockFile::LockFailedError;
}

void SingleInstance::CallFirstCopyForward() {
  QLocalSocket socket;
  socket.connectToServer(serverName_);
  if (socket.waitForConnected(1000)) socket.disconnectFromServer();
}
