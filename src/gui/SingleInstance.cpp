#include "gui/SingleInstance.h"

#include "gui/SingleInstanceFolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <chrono>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace {
using namespace std::chrono_literals;

// How long a copy that holds a lock which cannot be read has to answer on the
// socket before the lock counts as stale, and how often it is asked.
constexpr std::chrono::milliseconds kAnswerWait = 1s;
constexpr std::chrono::milliseconds kAskEvery = 50ms;

// The socket's name carries the user: on Windows pipe names are shared by all
// sessions; elsewhere the socket lives in the user's own folder.
QString SocketName(const QString& folder) {
#ifdef Q_OS_WIN
  Q_UNUSED(folder);
  return QStringLiteral("Cantavo-") + qEnvironmentVariable("USERNAME");
#else
  return folder + QStringLiteral("/Cantavo.socket");
#endif
}

bool OwnerReadable(const QLockFile& lock) {
  qint64 pid = 0;
  QString hostName, appName;
  return lock.getLockInfo(&pid, &hostName, &appName);
}

#ifndef Q_OS_WIN
// A lock is never a symbolic link of ours: reading or locking one would
// follow it to whatever it names.
void RemoveSymbolicLink(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat status {};
  if (::lstat(name.constData(), &status) == 0 && S_ISLNK(status.st_mode)) ::unlink(name.constData());
}

// Removes a lock that no copy can have written (empty, junk, a folder). A copy
// that is just making its lock holds the file's lock before it writes the
// owner, so a file whose lock is held is left alone.
void RemoveUnreadableLock(const QLockFile& lock) {
  const QByteArray name = QFile::encodeName(lock.fileName());
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A link again, or an entry this user may not open.
    if (::unlink(name.constData()) != 0) ::rmdir(name.constData());
    return;
  }
  struct stat status {};
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (!held && !OwnerReadable(lock) && ::fstat(fd, &status) == 0) {
    if (S_ISDIR(status.st_mode))
      ::rmdir(name.constData());
    else
      ::unlink(name.constData());
  }
  ::close(fd);
}
#else
void RemoveSymbolicLink(const QString&) {}
void RemoveUnreadableLock(const QLockFile& lock) { QFile::remove(lock.fileName()); }
#endif
}  // namespace

SingleInstance::SingleInstance() {
  const QString folder = SingleInstanceFolder();
  if (!folder.isEmpty()) {
    lock_ = std::make_unique<QLockFile>(folder + QStringLiteral("/Cantavo.lock"));
    // Only a lock whose owner is gone is stale, however old it is.
    lock_->setStaleLockTime(0);
    socketName_ = SocketName(folder);
  }
  connect(&socket_, &CallSocket::Called, this, &SingleInstance::ComeForwardAsked);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::AnotherCopyRuns() {
  if (!lock_) return false;
  RemoveSymbolicLink(lock_->fileName());
  const QDeadlineTimer deadline(kAnswerWait);
  for (;;) {
    if (lock_->tryLock(0)) {
      Listen();
      return false;
    }
    if (lock_->error() != QLockFile::LockFailedError) return false;
    // Held by a copy that the toolkit found alive.
    if (OwnerReadable(*lock_)) return true;
    // No copy leaves a lock whose owner cannot be read, but a copy that holds
    // one answers on the socket, and a copy that is just making the lock has
    // written its owner a moment later.
    if (FirstCopyAnswers()) return true;
    if (deadline.hasExpired()) break;
    QThread::msleep(kAskEvery.count());
  }
  RemoveUnreadableLock(*lock_);
  if (!lock_->tryLock(0) && lock_->error() == QLockFile::LockFailedError && OwnerReadable(*lock_))
    return true;  // another copy took it over first
  // A lock that stays in the way (a folder with files in it) lets the program
  // run without it, as one that cannot be made does; later copies still find
  // this one on the socket.
  Listen();
  return false;
}

bool SingleInstance::FirstCopyAnswers() const { return CallSocket::Call(socketName_, kAskEvery); }

void SingleInstance::Listen() { socket_.Listen(socketName_); }

void SingleInstance::CallFirstCopyForward() {
  if (!socketName_.isEmpty()) CallSocket::Call(socketName_, 1s);
}
