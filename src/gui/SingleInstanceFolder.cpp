#include "gui/SingleInstanceFolder.h"

#include <QDir>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <cstring>
#endif

namespace {
#ifndef Q_OS_WIN
// The temp folder is shared by every user of the machine: lock and socket
// names straight in it could be made, and held, by anyone. So they go in a
// folder of this user's own, named for the user (a name of the toolkit's own
// may be taken already: that is how we got here), that is a real folder, the
// user's, and closed to everyone else.
QString OwnTempFolder() {
  const QString folder = QDir::tempPath() + QStringLiteral("/cantavo-") + QString::number(::geteuid());
  const QByteArray path = QFile::encodeName(folder);
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
    qWarning("Cantavo: cannot make the folder %s: %s; another copy of Cantavo will not be noticed",
             path.constData(), std::strerror(errno));
    return {};
  }
  struct stat status {};
  if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
    qWarning(
        "Cantavo: %s is not a folder of this user's own, so it is not used; another copy of Cantavo "
        "will not be noticed",
        path.constData());
    return {};
  }
  if ((status.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0) {
    qWarning(
        "Cantavo: cannot close the folder %s to other users: %s; another copy of Cantavo will not be "
        "noticed",
        path.constData(), std::strerror(errno));
    return {};
  }
  return folder;
}
#endif
}  // namespace

QString SingleInstanceFolder() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty()) return runtime;
#ifdef Q_OS_WIN
  return QDir::tempPath();
#else
  return OwnTempFolder();
#endif
}
