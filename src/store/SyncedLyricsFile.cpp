#include "store/SyncedLyricsFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {
using namespace Qt::Literals::StringLiterals;

QString WithCrLfLines(QString text) {
  text.replace("\r\n"_L1, "\n"_L1);
  text.replace(u'\r', u'\n');
  while (text.endsWith(u'\n')) text.chop(1);
  text.replace("\n"_L1, "\r\n"_L1);
  return text + "\r\n"_L1;
}

// A failure that the operating system did not name is one Qt found itself:
// the target is a folder, or an existing file is read-only.
StoreFailure FailureOf(const QString& path) {
  if (const auto failure = StoreFailureFromOsError(LastOsError())) return *failure;
  const QFileInfo target(path);
  if (target.exists() && !target.isDir() && !target.isWritable()) return StoreFailure::PermissionDenied;
  return StoreFailure::PathFileAccess;
}
}  // namespace

QString SyncedLyricsFilePath(const QString& lyricsFilePath) {
  QString path = lyricsFilePath;
  if (path.endsWith(".mll"_L1, Qt::CaseInsensitive)) path.chop(4);
  return path + ".lrc"_L1;
}

std::optional<StoreFailure> WriteSyncedLyrics(const QString& lyricsFilePath, const QString& lrcText) {
  const QString path = SyncedLyricsFilePath(lyricsFilePath);
  const QByteArray bytes = WithCrLfLines(lrcText).toUtf8();
  QSaveFile file(path);
  ClearOsError();
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return FailureOf(path);
  ClearOsError();
  if (file.write(bytes) != bytes.size())
    return StoreFailureFromOsError(LastOsError()).value_or(StoreFailure::DiskFull);
  ClearOsError();
  if (!file.commit()) return FailureOf(path);
  return std::nullopt;
}
