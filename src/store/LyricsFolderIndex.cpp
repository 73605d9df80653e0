#include "store/LyricsFolderIndex.h"

#include "core/CodePoints.h"

#include <QDirIterator>
#include <QFileInfo>
#include <chrono>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <QFile>
#endif

namespace {
// The coarsest step of the file times the folder may keep (FAT keeps
// two-second steps; local Linux file systems a clock tick).
constexpr qint64 kCoarsestFileTimeNs = 2'000'000'000;

qint64 NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A hash of the name as it reads without regard to letter case, taken without
// building the case-folded copy: names that compare equal ignoring case hash
// alike. (FNV-1a over the folded code points.)
size_t FoldedHash(const QString& composedName) {
  quint64 hash = 14695981039346656037ull;
  ForEachCodePoint(composedName, [&](char32_t c, qsizetype, qsizetype) {
    hash = (hash ^ QChar::toCaseFolded(c)) * 1099511628211ull;
  });
  return size_t(hash);
}

// Names compare in their composed form (NFC), so that a file stored under a
// decomposed spelling is found by the composed one, and the other way round.
QString Composed(const QString& name) { return name.normalized(QString::NormalizationForm_C); }
}  // namespace

LyricsFolderIndex::LyricsFolderIndex(QString folder) : folder_(std::move(folder)) {}

LyricsFolderIndex::FolderStamp LyricsFolderIndex::ReadStamp() const {
  FolderStamp stamp;
#ifdef Q_OS_WIN
  const QFileInfo info(folder_);
  if (!info.isDir()) return stamp;
  stamp.exists = true;
  stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1'000'000;
#else
  struct stat st;
  if (::stat(QFile::encodeName(folder_).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return stamp;
  stamp.exists = true;
  stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  stamp.size = qint64(st.st_size);
  stamp.identity = quint64(st.st_ino) ^ (quint64(st.st_dev) << 32);
#endif
  return stamp;
}

void LyricsFolderIndex::Rebuild() {
  const qint64 readAtNs = NowNs();
  // The stamp is taken before the listing, so that a change made while the
  // folder is being listed shows as a changed stamp next time.
  stamp_ = ReadStamp();
  namesByFoldedHash_.clear();
  built_ = stamp_.exists;
  if (!built_) return;
  settled_ = stamp_.modifiedNs + kCoarsestFileTimeNs < readAtNs;
  QDirIterator it(folder_, QDir::Files | QDir::Hidden);
  while (it.hasNext()) {
    const QString name = it.nextFileInfo().fileName();
    namesByFoldedHash_.insert(FoldedHash(Composed(name)), name);
  }
}

QString LyricsFolderIndex::Lookup(const QString& fileName) const {
  QString least;
  const QString composed = Composed(fileName);
  const auto [begin, end] = namesByFoldedHash_.equal_range(FoldedHash(composed));
  for (auto it = begin; it != end; ++it)
    if (Composed(it.value()).compare(composed, Qt::CaseInsensitive) == 0 &&
        (least.isEmpty() || it.value() < least))
      least = it.value();
  return least;
}

bool LyricsFolderIndex::IsFileInFolder(const QString& name) const {
  return QFileInfo(folder_ + QLatin1Char('/') + name).isFile();
}

QString LyricsFolderIndex::FindIgnoringCase(const QString& fileName) {
  const FolderStamp now = ReadStamp();
  if (!now.exists) {
    built_ = false;
    namesByFoldedHash_.clear();
    return {};
  }
  const bool readNow = !built_ || now != stamp_;
  if (readNow) Rebuild();
  QString match = Lookup(fileName);
  if (!match.isEmpty() && IsFileInFolder(match)) return match;
  // An index read just now, or a miss in a folder that had settled, is right.
  // Otherwise the index may be behind the folder: the matched file is gone, or
  // a file was added in the same tick as the reading. The folder decides.
  if (readNow || (match.isEmpty() && settled_)) return {};
  Rebuild();
  match = Lookup(fileName);
  return !match.isEmpty() && IsFileInFolder(match) ? match : QString();
}

void LyricsFolderIndex::NoteWritten(const QString& fileName, const FolderStamp& before) {
  // An index that was behind already is read again at the next lookup anyway.
  if (!built_ || before != stamp_) return;
  const size_t hash = FoldedHash(Composed(fileName));
  if (!namesByFoldedHash_.contains(hash, fileName)) namesByFoldedHash_.insert(hash, fileName);
  stamp_ = ReadStamp();
}
