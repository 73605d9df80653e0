#include "store/SyncedLyricsFile.h"

#include "store/WholeFileWriter.h"

namespace {
using namespace Qt::Literals::StringLiterals;

QString WithCrLfLines(QString text) {
  text.replace("\r\n"_L1, "\n"_L1);
  text.replace(u'\r', u'\n');
  while (text.endsWith(u'\n')) text.chop(1);
  text.replace("\n"_L1, "\r\n"_L1);
  return text + "\r\n"_L1;
}
}  // namespace

QString SyncedLyricsFilePath(const QString& lyricsFilePath) {
  QString path = lyricsFilePath;
  if (path.endsWith(".mll"_L1, Qt::CaseInsensitive)) path.chop(4);
  return path + ".lrc"_L1;
}

std::optional<StoreFailure> WriteSyncedLyrics(const QString& lyricsFilePath, const QString& lrcText) {
  return WriteWholeFile(SyncedLyricsFilePath(lyricsFilePath), WithCrLfLines(lrcText).toUtf8());
}
