#include "store/LyricsStore.h"

#include "core/MainState.h"
#include "core/MessageBox.h"
#include "store/LyricsFileName.h"
#include "store/LyricsFileText.h"
#include "store/StoreLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_WIN
#include <QCoreApplication>
#else
#include <QStandardPaths>
#endif

namespace {
const QString kLineEnd = QStringLiteral("\r\n");

QString LyricsFileName(const QString& songKey) {
  QString name = songKey;
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  return name + QStringLiteral(".mll");
}

// A failure that the operating system did not name is one Qt found itself
// before asking it: the target is a folder, or an existing file is read-only.
StoreFailure FailureOf(const QString& path, int osError) {
  if (const auto failure = StoreFailureFromOsError(osError)) return *failure;
  const QFileInfo target(path);
  if (target.exists() && !target.isDir() && !target.isWritable()) return StoreFailure::PermissionDenied;
  return StoreFailure::PathFileAccess;
}

// Writes a whole file as a new file beside the old one, which it replaces only
// once complete: a save that fails at any step leaves the old file as it was,
// and nothing stays open.
class WholeFileWriter {
public:
  explicit WholeFileWriter(const QString& path) : file_(path) {}

  std::optional<StoreFailure> Open() {
    ClearOsError();
    if (file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return std::nullopt;
    return FailureOf(file_.fileName(), LastOsError());
  }

  // Unbuffered, so that a short write shows here, with the system's reason.
  // A file left uncommitted is discarded when the writer goes.
  std::optional<StoreFailure> WriteAndCommit(const QByteArray& bytes) {
    ClearOsError();
    if (file_.write(bytes) != bytes.size())
      return StoreFailureFromOsError(LastOsError()).value_or(StoreFailure::DiskFull);
    ClearOsError();
    if (file_.commit()) return std::nullopt;
    return FailureOf(file_.fileName(), LastOsError());
  }

  // Qt's account of the last failure, for the trace.
  QString ErrorString() const { return file_.errorString(); }

private:
  QSaveFile file_;
};

std::optional<StoreFailure> Traced(std::optional<StoreFailure> failure,
                                   const QString& path,
                                   const WholeFileWriter& writer) {
  if (failure)
    qCDebug(lcStore) << "saving" << path << "failed:" << StoreFailureMessage(*failure) << "-"
                     << writer.ErrorString();
  return failure;
}
}  // namespace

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
  if (QFileInfo(path).isFile()) return path;
  const QString storedName = index_.FindIgnoringCase(LyricsFileName(songKey));
  if (storedName.isEmpty()) return std::nullopt;
  return folder_ + QLatin1Char('/') + storedName;
}

LyricsStore::ReadResult LyricsStore::ReadLyricsFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {false, {}, file.errorString()};
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return {false, {}, file.errorString()};
  return {true, DecodeLyricsFile(bytes), {}};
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
  const LyricsFolderIndex::FolderStamp before = index_.ReadStamp();
  WholeFileWriter writer(path);
  if (const auto failure = writer.Open()) return Traced(failure, path, writer);
  if (onceOpen) onceOpen();
  if (const auto failure = writer.WriteAndCommit((text + kLineEnd).toUtf8()))
    return Traced(failure, path, writer);
  index_.NoteWritten(QFileInfo(path).fileName(), before);
  return std::nullopt;
}

QString LyricsStore::WriteLyrics(const QString& songKey, const QString& text) {
  const auto failure = Save(songKey, text);
  return failure ? StoreFailureMessage(*failure) : QString();
}

void LyricsStore::SaveLyrics(const MainState& state, MessageBox& messages) {
  const QString failure = WriteLyrics(state.currentSongKey, state.lyricsView.text);
  if (!failure.isEmpty()) messages.Show(failure);
}
