/*
 * Carries the call over Qt's local sockets: Call connects, waits for the connection and hangs up,
 * and the listening copy turns each connection into one Called signal.
 */
#include <QtGlobal>
#ifdef Q_OS_WIN

#include "gui/CallSocket.h"

#include <QLocalServer>
#include <QLocalSocket>

struct CallSocket::Listener {
  QLocalServer server;
};

CallSocket::CallSocket() = default;
CallSocket::~CallSocket() = default;

void CallSocket::Listen(const QString& name) {
  listener_ = std::make_unique<Listener>();
  QLocalServer& server = listener_->server;
  connect(&server, &QLocalServer::newConnection, this, [this, &server] {
    // Takes every waiting connection, as several may have queued up; each socket deletes itself
    // once its caller hangs up.
    while (QLocalSocket* call = server.nextPendingConnection()) {
      connect(call, &QLocalSocket::disconnected, call, &QObject::deleteLater);
      emit Called();
    }
  });
  QLocalServer::removeServer(name);
  server.listen(name);
}

bool CallSocket::Call(const QString& name, std::chrono::milliseconds wait) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(int(wait.count()))) return false;
  socket.disconnectFromServer();
  return true;
}

#endif
