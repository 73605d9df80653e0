#include "store/WholeFileWriter.h"

#include "store/StoreLog.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

StoreFailure WholeFileWriter::Failed(StoreFailure failure, const QString& why) const {
  qCDebug(lcStore) << "saving" << path_ << "failed:" << StoreFailureMessage(failure) << "-" << why;
  return failure;
}

std::optional<StoreFailure> WriteWholeFile(const QString& path, const QByteArray& bytes) {
  WholeFileWriter writer(path);
  if (const auto failure = writer.Open()) return failure;
  return writer.WriteAndCommit(bytes);
}

#ifdef Q_OS_WIN

namespace {
// The system's last error, read right after a failing call. Cleared before
// each call whose failure is to be told apart, so 0 means the failure was Qt's
// own finding.
int LastOsError() { return int(::GetLastError()); }
void ClearOsError() { ::SetLastError(ERROR_SUCCESS); }

// A failure that the operating system did not name is one Qt found itself
// before asking it: the target is a folder, or an existing file is read-only.
StoreFailure FailureOf(const QString& path, int osError) {
  if (const auto failure = StoreFailureFromOsError(osError)) return *failure;
  const QFileInfo target(path);
  if (target.exists() && !target.isDir() && !target.isWritable()) return StoreFailure::PermissionDenied;
  return StoreFailure::PathFileAccess;
}
}  // namespace

WholeFileWriter::WholeFileWriter(QString path) : path_(std::move(path)), file_(path_) {}

// A file left uncommitted is discarded with the QSaveFile.
WholeFileWriter::~WholeFileWriter() = default;

// QSaveFile writes through a link to its target, so a link or a junction is
// turned away before it is asked; the gap between the two is the system's.
std::optional<StoreFailure> WholeFileWriter::RefuseAnythingButARegularFile() {
  const QFileInfo entry(path_);
  if (entry.isSymbolicLink() || entry.isJunction() || (entry.exists() && !entry.isFile()))
    return Failed(StoreFailure::PathFileAccess, QStringLiteral("the name is no regular file"));
  return std::nullopt;
}

std::optional<StoreFailure> WholeFileWriter::Open() {
  if (const auto failure = RefuseAnythingButARegularFile()) return failure;
  ClearOsError();
  if (file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return std::nullopt;
  return Failed(FailureOf(path_, LastOsError()), file_.errorString());
}

// Unbuffered, so that a short write shows here, with the system's reason.
std::optional<StoreFailure> WholeFileWriter::WriteAndCommit(const QByteArray& bytes) {
  ClearOsError();
  if (file_.write(bytes) != bytes.size())
    return Failed(StoreFailureFromOsError(LastOsError()).value_or(StoreFailure::DiskFull),
                  file_.errorString());
  if (const auto failure = RefuseAnythingButARegularFile()) return failure;
  ClearOsError();
  if (file_.commit()) return std::nullopt;
  return Failed(FailureOf(path_, LastOsError()), file_.errorString());
}

#else

namespace {
// Enough to name entries in the folder, which then needs no read permission.
#ifdef O_PATH
constexpr int kFolderAccess = O_PATH;
#else
constexpr int kFolderAccess = O_RDONLY;
#endif

// The new file's name: the file's own and six random letters or digits, as
// QSaveFile names its new files, so that it is never taken for a lyrics file.
QByteArray NewFileName(const QByteArray& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QByteArray newName = name + '.';
  for (int i = 0; i < 6; ++i)
    newName += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
  return newName;
}
}  // namespace

WholeFileWriter::WholeFileWriter(QString path) : path_(std::move(path)) {}

StoreFailure WholeFileWriter::FailedWithOsError() const {
  const int error = errno;
  return Failed(StoreFailureFromOsError(error).value_or(StoreFailure::PathFileAccess),
                qt_error_string(error));
}

WholeFileWriter::~WholeFileWriter() {
  if (temp_ >= 0) ::close(temp_);
  if (!tempName_.isEmpty()) ::unlinkat(folder_, tempName_.constData(), 0);
  if (folder_ >= 0) ::close(folder_);
}

// Looks at the name itself, never at what a link leads to. A name that
// another program swaps for a link after the look is still safe: the rename
// then replaces the link, and never writes where it leads.
std::optional<StoreFailure> WholeFileWriter::RefuseAnythingButARegularFile() {
  struct stat entry;
  if (::fstatat(folder_, name_.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return FailedWithOsError();
    existingMode_.reset();  // a new file
    return std::nullopt;
  }
  if (!S_ISREG(entry.st_mode))
    return Failed(StoreFailure::PathFileAccess, QStringLiteral("the name is no regular file"));
  // A read-only file is not replaced, as a program that opened it to write could not.
  if (::faccessat(folder_, name_.constData(), W_OK, AT_EACCESS) != 0) return FailedWithOsError();
  existingMode_ = unsigned(entry.st_mode & 07777);
  return std::nullopt;
}

std::optional<StoreFailure> WholeFileWriter::Open() {
  const QFileInfo info(path_);
  name_ = QFile::encodeName(info.fileName());
  folder_ = ::open(QFile::encodeName(info.path()).constData(), kFolderAccess | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) return FailedWithOsError();
  if (const auto failure = RefuseAnythingButARegularFile()) return failure;
  // Until it takes the old file's permissions, the new file is the user's alone.
  const mode_t mode = existingMode_ ? 0600 : 0666;
  while (temp_ < 0) {
    const QByteArray tempName = NewFileName(name_);
    temp_ =
        ::openat(folder_, tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (temp_ >= 0)
      tempName_ = tempName;
    else if (errno != EEXIST)
      return FailedWithOsError();
  }
  if (existingMode_ && ::fchmod(temp_, mode_t(*existingMode_)) != 0) return FailedWithOsError();
  return std::nullopt;
}

std::optional<StoreFailure> WholeFileWriter::WriteAndCommit(const QByteArray& bytes) {
  const char* next = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(temp_, next, size_t(left));
    if (written < 0 && errno == EINTR) continue;
    // Nothing written and no reason given: the disk has no room left.
    if (written <= 0) {
      const int error = written < 0 ? errno : 0;
      return Failed(StoreFailureFromOsError(error).value_or(StoreFailure::DiskFull), qt_error_string(error));
    }
    next += written;
    left -= written;
  }
  // A file system that cannot sync still keeps the file.
  ::fdatasync(temp_);
  const int closed = ::close(temp_);
  temp_ = -1;
  if (closed != 0) return FailedWithOsError();
  // The name may have changed while the file was open.
  if (const auto failure = RefuseAnythingButARegularFile()) return failure;
  if (::renameat(folder_, tempName_.constData(), folder_, name_.constData()) != 0) return FailedWithOsError();
  tempName_.clear();
  return std::nullopt;
}

#endif
