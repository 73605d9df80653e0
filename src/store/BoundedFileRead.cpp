/*
 * Reads a whole local file into memory, up to a caller's limit, with one implementation for POSIX
 * systems and one for Windows. Each returns either the bytes or a refusal with a reason that can
 * be shown to people. The limit is checked against the bytes actually read, because a size
 * measured beforehand may be out of date.
 */
#include "store/BoundedFileRead.h"

#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

FileReadRefused TooLarge(qint64 maxBytes) {
  // The division drops any part of a MiB: a limit of 1,572,864 bytes is reported as 1 MiB.
  return {FileReadRefused::Why::TooLarge,
          QStringLiteral("the file is larger than %1 MiB").arg(maxBytes / (qint64(1) << 20))};
}

}  // namespace

#ifndef Q_OS_WIN

std::variant<QByteArray, FileReadRefused> ReadBoundedRegularFile(const QString& path, qint64 maxBytes) {
  // Without O_NONBLOCK, opening a pipe waits for a writer; the check that it is
  // a regular file is made on what was opened, so a name swapped meanwhile
  // cannot slip through.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return FileReadRefused{FileReadRefused::Why::Unreadable, QString::fromLocal8Bit(std::strerror(errno))};
  // Closes the descriptor on every return below. A returned message is built before this
  // destructor runs, so close cannot change the errno it is made from.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0)
    return FileReadRefused{FileReadRefused::Why::Unreadable, QString::fromLocal8Bit(std::strerror(errno))};
  if (!S_ISREG(info.st_mode))
    return FileReadRefused{FileReadRefused::Why::NotARegularFile, QStringLiteral("it is not a regular file")};
  // Refusing here also keeps the reserve below within the limit.
  if (info.st_size > maxBytes) return TooLarge(maxBytes);
  QByteArray bytes;
  bytes.reserve(qsizetype(info.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A signal came before any data was read, so trying again loses nothing.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      return FileReadRefused{FileReadRefused::Why::Unreadable, QString::fromLocal8Bit(std::strerror(errno))};
    if (got == 0) break;
    // The file may have grown since it was measured.
    if (bytes.size() + got > maxBytes) return TooLarge(maxBytes);
    bytes.append(buffer, qsizetype(got));
  }
  return bytes;
}

#else

std::variant<QByteArray, FileReadRefused> ReadBoundedRegularFile(const QString& path, qint64 maxBytes) {
  const QFileInfo info(path);
  // A missing file passes this check, so that the open below reports the system's own error.
  if (info.exists() && !info.isFile())
    return FileReadRefused{FileReadRefused::Why::NotARegularFile, QStringLiteral("it is not a regular file")};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return FileReadRefused{FileReadRefused::Why::Unreadable, file.errorString()};
  // The extra byte tells a file of exactly maxBytes, which is accepted, from a larger one.
  const QByteArray bytes = file.read(maxBytes + 1);
  // A failed read returns an empty array, as an empty file does; only the error state tells them
  // apart.
  if (file.error() != QFileDevice::NoError)
    return FileReadRefused{FileReadRefused::Why::Unreadable, file.errorString()};
  if (bytes.size() > maxBytes) return TooLarge(maxBytes);
  return bytes;
}

#endif
