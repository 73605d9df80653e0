#include "sources/TagLyrics.h"

#include "sources/RegularFile.h"
#include "store/LrcTimeline.h"

#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

namespace {
using namespace Qt::Literals::StringLiterals;

// A file opened read-only that TagLib knows by the music file's name, so that
// it tells the type by the extension first, as it does for a path.
class OpenMusicFile : public TagLib::FileStream {
public:
  OpenMusicFile(int fd, const QString& path) : FileStream(fd, true), name_(QFile::encodeName(path)) {}
  TagLib::FileName name() const override { return name_.constData(); }

private:
  QByteArray name_;
};

// A tag's text, or nullopt when it is over the limit.
std::optional<QString> Text(const TagLib::String& text) {
  const std::string utf8 = text.to8Bit(true);
  if (qsizetype(utf8.size()) > kLargestMusicLyricsBytes) return std::nullopt;
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

bool IsUnsyncedLyricsKey(const TagLib::String& key, int preference) {
  switch (preference) {
    case 0:  // USLT without a description, ©lyr, and the Vorbis and APE fields
      return key == "LYRICS";
    case 1:  // USLT with a description
      return key.startsWith("LYRICS:");
    default:
      return key == "UNSYNCEDLYRICS";
  }
}

QString UnsyncedText(const TagLib::PropertyMap& properties) {
  for (int preference = 0; preference < 3; ++preference)
    for (const auto& [key, values] : properties)
      if (IsUnsyncedLyricsKey(key, preference))
        for (const TagLib::String& value : values)
          if (const std::optional<QString> text = Text(value); text && !text->trimmed().isEmpty())
            return *text;
  return {};
}

// A SYLT frame's texts as LRC lines. Some taggers give each line a time of its
// own; others time every word or syllable and start a line with a line break.
QString LrcOfSyncedText(const TagLib::ID3v2::SynchronizedLyricsFrame::SynchedTextList& entries) {
  static const QRegularExpression kLineBreak(u"\r\n|\r|\n"_s);
  struct Line {
    qint64 ms = -1;  // of its first text; -1 while it has none
    QString text;
  };
  std::vector<QString> texts;
  bool breaks = false;
  for (const auto& entry : entries) {
    std::optional<QString> text = Text(entry.text);
    texts.push_back(text.value_or(QString()));
    breaks = breaks || texts.back().contains(kLineBreak);
  }
  std::vector<Line> lines;
  std::size_t index = 0;
  for (const auto& entry : entries) {
    const QStringList pieces = breaks ? texts[index].split(kLineBreak) : QStringList{texts[index]};
    ++index;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
      if (lines.empty() || i > 0 || !breaks) lines.emplace_back();
      Line& line = lines.back();
      if (line.ms < 0 && !pieces[i].trimmed().isEmpty()) line.ms = qint64(entry.time);
      line.text += pieces[i];
    }
  }
  QStringList lrc;
  for (const Line& line : lines)
    if (line.ms >= 0) lrc.append(u'[' + LrcClockText(line.ms) + u']' + line.text.trimmed());
  return lrc.join(u'\n');
}

QString SyncedText(TagLib::File* file) {
  auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file);
  if (!mpeg || !mpeg->hasID3v2Tag()) return {};
  for (TagLib::ID3v2::Frame* frame : mpeg->ID3v2Tag()->frameList("SYLT")) {
    using Sylt = TagLib::ID3v2::SynchronizedLyricsFrame;
    const auto* sylt = dynamic_cast<const Sylt*>(frame);
    if (!sylt || sylt->type() != Sylt::Lyrics || sylt->timestampFormat() != Sylt::AbsoluteMilliseconds)
      continue;
    if (QString lrc = LrcOfSyncedText(sylt->synchedText()); !lrc.isEmpty()) return lrc;
  }
  return {};
}

std::optional<MusicLyrics> LyricsIn(TagLib::IOStream& stream, const QString& source) {
  const TagLib::FileRef music(&stream, false);
  if (music.isNull()) return std::nullopt;
  std::optional<MusicLyrics> lyrics =
      MusicLyricsOfText(MusicLyrics::Origin::Tags, UnsyncedText(music.file()->properties()), source);
  const QString synced = SyncedText(music.file());
  if (synced.isEmpty() || (lyrics && !lyrics->synced.isEmpty())) return lyrics;
  if (!lyrics) lyrics = MusicLyrics{MusicLyrics::Origin::Tags, {}, {}, source};
  lyrics->synced = synced;
  return lyrics;
}

}  // namespace

std::optional<MusicLyrics> ReadTagLyrics(const QString& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return std::nullopt;
  OpenMusicFile stream(fd, path);  // closes the file
  if (!stream.isOpen()) return std::nullopt;
  return LyricsIn(stream, path);
}

std::optional<MusicLyrics> TagLyricsInBytes(const QByteArray& bytes) {
  TagLib::ByteVector data(bytes.constData(), unsigned(bytes.size()));
  TagLib::ByteVectorStream stream(data);
  return LyricsIn(stream, {});
}
