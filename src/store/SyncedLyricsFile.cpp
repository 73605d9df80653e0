#include "store/SyncedLyricsFile.h"

#include "store/LrcOffsetTag.h"
#include "store/LrcText.h"

#include <QFile>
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

namespace {
// The one way a .lrc is written: whole, in place of the old one only once complete.
std::optional<StoreFailure> WriteWhole(const QString& path, const QByteArray& bytes) {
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
}  // namespace

std::optional<StoreFailure> WriteSyncedLyrics(const QString& lyricsFilePath, const QString& lrcText) {
  return WriteWhole(SyncedLyricsFilePath(lyricsFilePath), WithCrLfLines(lrcText).toUtf8());
}

std::optional<StoreFailure> WriteSyncedLyricsOffset(const QString& lyricsFilePath, qint64 offsetMs) {
  const QString path = SyncedLyricsFilePath(lyricsFilePath);
  QFile file(path);
  ClearOsError();
  if (!file.open(QIODevice::ReadOnly)) return FailureOf(path);
  const QByteArray bytes = file.read(kMaxLrcFileBytes + 1);
  if (file.error() != QFileDevice::NoError) return FailureOf(path);
  if (bytes.size() > kMaxLrcFileBytes) return StoreFailure::PathFileAccess;
  file.close();
  return WriteWhole(path, WithLrcOffset(bytes, offsetMs));
}
