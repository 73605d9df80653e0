#include "store/SyncedLyricsFile.h"

#include "core/LineEnds.h"
#include "store/BoundedFileRead.h"
#include "store/LrcOffsetTag.h"
#include "store/LrcText.h"
#include "store/WholeFileWriter.h"

namespace {
using namespace Qt::Literals::StringLiterals;
}  // namespace

QString SyncedLyricsFilePath(const QString& lyricsFilePath) {
  QString path = lyricsFilePath;
  if (path.endsWith(".mll"_L1, Qt::CaseInsensitive)) path.chop(4);
  return path + ".lrc"_L1;
}

std::optional<StoreFailure> WriteSyncedLyrics(const QString& lyricsFilePath, const QString& lrcText) {
  return WriteWholeFile(SyncedLyricsFilePath(lyricsFilePath),
                        (WithCrLfLineEnds(lrcText) + "\r\n"_L1).toUtf8());
}

// Read as any synced lyrics are (a regular file within its bound), and written
// back whole through the store's one writer, which never writes through a link.
std::optional<StoreFailure> WriteSyncedLyricsOffset(const QString& lyricsFilePath, qint64 offsetMs) {
  const QString path = SyncedLyricsFilePath(lyricsFilePath);
  std::variant<QByteArray, FileReadRefused> read = ReadBoundedRegularFile(path, kMaxLrcFileBytes);
  if (std::holds_alternative<FileReadRefused>(read)) return StoreFailure::PathFileAccess;
  return WriteWholeFile(path, WithLrcOffset(std::get<QByteArray>(read), offsetMs));
}
