#include "sources/TagLyrics.h"

#include "core/ProgramFolder.h"
#include "sources/RegularFile.h"
#include "store/LrcTimeline.h"
#include "tags/TagTexts.h"

#include <QFile>
#include <QLibrary>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

namespace {
using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcTags, "cantavo.tags", QtInfoMsg)

struct TagReader {
  ReadTagTextsOfFile ofFile = nullptr;
  ReadTagTextsOfBytes ofBytes = nullptr;
};

// Beside the program as built (and on Windows as installed), among the
// libraries as installed, or for a test in the programs' folder beside its own.
TagReader LoadTagReader() {
  const QString folder = ProgramFolder();
  const QString name = QLatin1StringView(kTagReaderModule);
  // Never unloaded (a QLibrary going away leaves its library loaded).
  static QLibrary library;
  QStringList tried;
  for (const QString& candidate :
       {folder + u'/' + name, folder + QLatin1StringView("/" CANTAVO_TAGS_MODULE_FROM_BIN "/") + name,
        folder + "/../bin/"_L1 + name}) {
    library.setFileName(candidate);
    if (library.load()) {
      TagReader reader{reinterpret_cast<ReadTagTextsOfFile>(library.resolve(kReadTagTextsOfFileName)),
                       reinterpret_cast<ReadTagTextsOfBytes>(library.resolve(kReadTagTextsOfBytesName))};
      if (reader.ofFile && reader.ofBytes) return reader;
    }
    tried.append(library.errorString());
  }
  qCWarning(lcTags).noquote()
      << "The tag reader could not be loaded, so lyrics in music files' tags are not read:"
      << tried.join("; "_L1);
  return {};
}

const TagReader& Reader() {
  static const TagReader reader = LoadTagReader();
  return reader;
}

// A SYLT frame's texts as LRC lines. Some taggers give each line a time of its
// own; others time every word or syllable and start a line with a line break.
QString LrcOfSyncedText(const std::vector<TimedTagText>& entries) {
  static const QRegularExpression kLineBreak(u"\r\n|\r|\n"_s);
  struct Line {
    qint64 ms = -1;  // of its first text; -1 while it has none
    QString text;
  };
  bool breaks = false;
  for (const TimedTagText& entry : entries) breaks = breaks || entry.text.contains(kLineBreak);
  std::vector<Line> lines;
  for (const TimedTagText& entry : entries) {
    const QStringList pieces = breaks ? entry.text.split(kLineBreak) : QStringList{entry.text};
    for (qsizetype i = 0; i < pieces.size(); ++i) {
      if (lines.empty() || i > 0 || !breaks) lines.emplace_back();
      Line& line = lines.back();
      if (line.ms < 0 && !pieces[i].trimmed().isEmpty()) line.ms = entry.ms;
      line.text += pieces[i];
    }
  }
  QStringList lrc;
  for (const Line& line : lines)
    if (line.ms >= 0) lrc.append(u'[' + LrcClockText(line.ms) + u']' + line.text.trimmed());
  return lrc.join(u'\n');
}

std::optional<MusicLyrics> LyricsOf(const TagTexts& texts, const QString& source) {
  std::optional<MusicLyrics> lyrics = MusicLyricsOfText(MusicLyrics::Origin::Tags, texts.unsynced, source);
  QString synced;
  for (const std::vector<TimedTagText>& frame : texts.synced)
    if (!(synced = LrcOfSyncedText(frame)).isEmpty()) break;
  if (synced.isEmpty() || (lyrics && !lyrics->synced.isEmpty())) return lyrics;
  if (!lyrics) lyrics = MusicLyrics{MusicLyrics::Origin::Tags, {}, {}, source};
  lyrics->synced = synced;
  return lyrics;
}

}  // namespace

std::optional<MusicLyrics> ReadTagLyrics(const QString& path) {
  const TagReader& reader = Reader();
  if (!reader.ofFile) return std::nullopt;
  const int fd = OpenRegularFile(path);
  if (fd < 0) return std::nullopt;
  TagTexts texts;
  if (!reader.ofFile(fd, QFile::encodeName(path).constData(), kLargestMusicLyricsBytes, &texts))
    return std::nullopt;
  return LyricsOf(texts, path);
}

std::optional<MusicLyrics> TagLyricsInBytes(const QByteArray& bytes) {
  const TagReader& reader = Reader();
  TagTexts texts;
  if (!reader.ofBytes || !reader.ofBytes(bytes.constData(), bytes.size(), kLargestMusicLyricsBytes, &texts))
    return std::nullopt;
  return LyricsOf(texts, {});
}
