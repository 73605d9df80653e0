/*
 * Turns a song key into one file in the lyrics folder, and reads or replaces that file. The key
 * becomes a file name, which must pass the check that it names a file inside the folder before
 * anything is looked up, first exactly and then through the index that ignores letter case. Saving
 * uses the same lookup, writes through WholeFileWriter, and tells the index last, so that it hears
 * only of writes that succeeded.
 */
#include "store/LyricsStore.h"

#include "store/BoundedFileRead.h"

#include "store/LyricsFileName.h"
#include "store/LyricsFileText.h"
#include "store/StoreLog.h"
#include "store/WholeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QCoreApplication>
#else
#include <QStandardPaths>
#endif

namespace {
const QString kLineEnd = QStringLiteral("\r\n");

// Named in the composed form (NFC): a song spelled with decomposed accents,
// as some taggers write them, is the same song and gets the same file.
QString LyricsFileName(const QString& songKey) {
  // An "e" followed by U+0301 becomes the single U+00E9 here, so both spellings of a key give one
  // name.
  QString name = songKey.normalized(QString::NormalizationForm_C);
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  return name + QStringLiteral(".mll");
}
}  // namespace

// folder_ is declared before index_, so it already holds the moved-in path when index_ gets its
// copy.
LyricsStore::LyricsStore(QString lyricsFolder) : folder_(std::move(lyricsFolder)), index_(folder_) {}

QString LyricsStore::DefaultLyricsFolder() {
#ifdef Q_OS_WIN
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lyrics"));
#else
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/Cantavo/lyrics");
#endif
}

QString LyricsStore::LyricsFilePath(const QString& songKey) const {
  const QString fileName = LyricsFileName(songKey);
  if (!NamesFileInFolder(fileName, kHostFileNameRules)) return {};
  return folder_ + QLatin1Char('/') + fileName;
}

std::optional<QString> LyricsStore::FindLyricsFile(const QString& songKey) const {
  const QString path = LyricsFilePath(songKey);
  if (path.isEmpty()) return std::nullopt;
  // An exact match wins over names in other letter case; a folder of that name does not count as a
  // match.
  if (QFileInfo(path).isFile()) return path;
  const QString storedName = index_.FindIgnoringCase(LyricsFileName(songKey));
  if (storedName.isEmpty()) return std::nullopt;
  return folder_ + QLatin1Char('/') + storedName;
}

LyricsFileRead LyricsStore::ReadLyricsFile(const QString& path) {
  std::variant<QByteArray, FileReadRefused> read = ReadBoundedRegularFile(path, kMaxLyricsFileBytes);
  if (const FileReadRefused* refused = std::get_if<FileReadRefused>(&read))
    return ReadFailure{refused->reason};
  return DecodeLyricsFile(std::get<QByteArray>(read));
}

std::optional<StoreFailure> LyricsStore::Save(const QString& songKey,
                                              const QString& text,
                                              const std::function<void()>& onceOpen) {
  const QString ownPath = LyricsFilePath(songKey);
  if (ownPath.isEmpty()) {
    qCDebug(lcStore) << "the song key" << songKey << "names no file in the lyrics folder";
    return StoreFailure::BadFileName;
  }
  // Each song keeps one file: one stored under another letter case is rewritten.
  const QString path = FindLyricsFile(songKey).value_or(ownPath);
  // Taken before Open, which may already create a new file in the folder and so change its stamp.
  const LyricsFolderIndex::FolderStamp before = index_.ReadStamp();
  WholeFileWriter writer(path);
  if (const auto failure = writer.Open()) return failure;
  // Reached only when the file could be opened, and before any of the text is written.
  if (onceOpen) onceOpen();
  if (const auto failure = writer.WriteAndCommit((text + kLineEnd).toUtf8())) return failure;
  // The name comes from the path written, not from the key, since the stored file may differ from
  // the key in letter case.
  index_.NoteWritten(QFileInfo(path).fileName(), before);
  return std::nullopt;
}
