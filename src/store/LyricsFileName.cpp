#include "store/LyricsFileName.h"

#include <QStringList>

namespace {
// Names that Windows opens as devices whatever the folder and extension
// ("con.mll" is the console), so a save there would vanish or hang.
bool IsWindowsDeviceName(const QString& fileName) {
  static const QStringList kDevices = {
      QStringLiteral("CON"),  QStringLiteral("PRN"),  QStringLiteral("AUX"),  QStringLiteral("NUL"),
      QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
      QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8"),
      QStringLiteral("COM9"), QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"),
      QStringLiteral("LPT4"), QStringLiteral("LPT5"), QStringLiteral("LPT6"), QStringLiteral("LPT7"),
      QStringLiteral("LPT8"), QStringLiteral("LPT9"),
  };
  QString base = fileName.section(QLatin1Char('.'), 0, 0);
  while (base.endsWith(QLatin1Char(' '))) base.chop(1);
  return kDevices.contains(base, Qt::CaseInsensitive);
}

// Windows drops dots and spaces at the end of a name, so "..." or ". ." name
// the folder itself.
bool IsOnlyDotsAndSpaces(const QString& fileName) {
  for (const QChar c : fileName)
    if (c != QLatin1Char('.') && c != QLatin1Char(' ')) return false;
  return true;
}
}  // namespace

bool NamesFileInFolder(const QString& fileName, FileNameRules rules) {
  if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
      fileName.contains(QLatin1Char('/')) || fileName.contains(QChar(0)))
    return false;
  if (rules == FileNameRules::Posix) return true;
  // A "\" separates folders and a ":" names a drive ("C:x") or a file's
  // alternate data stream ("x:stream"); ".." segments need a separator, so
  // refusing both characters refuses them too.
  return !fileName.contains(QLatin1Char('\\')) && !fileName.contains(QLatin1Char(':')) &&
         !IsOnlyDotsAndSpaces(fileName) && !IsWindowsDeviceName(fileName);
}
