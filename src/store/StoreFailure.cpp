/*
 * Sorts operating system errors into a few store failures, and words each failure for the user.
 * The wordings stand in one table indexed by the enum's value, and the build checks their order.
 * The error mapping exists once for Windows codes and once for errno. Both give nullopt for 0, so
 * that a caller can choose a failure itself when the system named none, and both turn a code they
 * do not list into PathFileAccess.
 */
#include "store/StoreFailure.h"

#include <iterator>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#endif

namespace {
struct FailureWording {
  StoreFailure failure;
  const char* description;
  int number;
};

constexpr FailureWording kWordings[] = {
    {StoreFailure::PathNotFound, "Path not found", 76},
    {StoreFailure::PermissionDenied, "Permission denied", 70},
    {StoreFailure::DiskFull, "Disk full", 61},
    {StoreFailure::PathFileAccess, "Path/File access error", 75},
    {StoreFailure::BadFileName, "Bad file name or number", 52},
};

// Row 2, for example, must hold DiskFull, whose enum value is 2. A row out of place stops the
// build, where it would otherwise give one failure the words and number of another.
constexpr bool InEnumOrder() {
  for (size_t i = 0; i < std::size(kWordings); ++i)
    if (size_t(kWordings[i].failure) != i) return false;
  return true;
}
static_assert(InEnumOrder(), "kWordings is indexed by StoreFailure");

const FailureWording& WordingOf(StoreFailure failure) { return kWordings[size_t(failure)]; }
}  // namespace

QString StoreFailureDescription(StoreFailure failure) {
  return QString::fromLatin1(WordingOf(failure).description);
}

int StoreFailureNumber(StoreFailure failure) { return WordingOf(failure).number; }

// DiskFull, for example, gives "Disk full61ww".
QString StoreFailureMessage(StoreFailure failure) {
  return StoreFailureDescription(failure) + QString::number(StoreFailureNumber(failure)) +
         QStringLiteral("ww");
}

#ifdef Q_OS_WIN

std::optional<StoreFailure> StoreFailureFromOsError(int error) {
  switch (DWORD(error)) {
    case ERROR_SUCCESS:
      return std::nullopt;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return StoreFailure::PathNotFound;
    case ERROR_ACCESS_DENIED:
    // Another program holds the file open, or a part of it locked: to the user, the same as a file
    // that may not be written.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return StoreFailure::PermissionDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return StoreFailure::DiskFull;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return StoreFailure::BadFileName;
    default:
      return StoreFailure::PathFileAccess;
  }
}

#else

std::optional<StoreFailure> StoreFailureFromOsError(int error) {
  switch (error) {
    case 0:
      return std::nullopt;
    case ENOENT:
    // A part of the path that should be a folder is something else.
    case ENOTDIR:
      return StoreFailure::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return StoreFailure::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // the file may grow no further: to the user the same as a full disk
      return StoreFailure::DiskFull;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return StoreFailure::BadFileName;
    default:
      return StoreFailure::PathFileAccess;
  }
}

#endif
