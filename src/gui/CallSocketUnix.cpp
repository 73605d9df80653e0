#include <QtGlobal>
#ifndef Q_OS_WIN
// Written on the socket calls themselves rather than on the toolkit's local
// server: that one comes in a network library which, with the proxy and
// Kerberos libraries it loads, costs every start a few milliseconds for a
// socket that is used once in a while.

#include "gui/CallSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

std::optional<sockaddr_un> SocketAddress(const QString& name) {
  const QByteArray path = QFile::encodeName(name);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
  return address;
}

}  // namespace

struct CallSocket::Listener {
  int fd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  ~Listener() {
    notifier.reset();
    if (fd >= 0) ::close(fd);
  }
};

CallSocket::CallSocket() = default;
CallSocket::~CallSocket() = default;

void CallSocket::Listen(const QString& name) {
  listener_.reset();
  const std::optional<sockaddr_un> address = SocketAddress(name);
  if (!address) return;
  // The socket of a crashed copy is in the way of a new one.
  ::unlink(address->sun_path);
  auto listener = std::make_unique<Listener>();
  listener->fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener->fd < 0 ||
      ::bind(listener->fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      ::listen(listener->fd, SOMAXCONN) != 0)
    return;
  listener->notifier = std::make_unique<QSocketNotifier>(listener->fd, QSocketNotifier::Read);
  const int fd = listener->fd;
  connect(listener->notifier.get(), &QSocketNotifier::activated, this, [this, fd] {
    for (;;) {
      const int call = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (call < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        break;  // none waiting any more
      }
      ::close(call);
      emit Called();
    }
  });
  listener_ = std::move(listener);
}

bool CallSocket::Call(const QString& name, std::chrono::milliseconds wait) {
  const std::optional<sockaddr_un> address = SocketAddress(name);
  if (!address) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0;
  if (!connected && errno == EAGAIN) {
    // The first copy's queue of calls is full: wait for room in it.
    pollfd ready{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    connected = ::poll(&ready, 1, int(wait.count())) == 1 &&
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  ::close(fd);
  return connected;
}

#endif
