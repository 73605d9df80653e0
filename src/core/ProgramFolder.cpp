#include "core/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>

// Qt knows the folder only once the application object exists; a test or a
// fuzz target may have none.
QString ProgramFolder() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}
