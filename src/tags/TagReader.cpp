/*
 * Collects the lyrics from a music file's tags through TagLib. Each exported function wraps its
 * input, a descriptor or bytes in memory, in a TagLib stream and passes it to TextsIn, which has
 * TagLib work out the type and then gathers plain and timed lyrics separately. Both kinds go
 * through Text, which applies the size limit. The caller's TagTexts is written only once the type
 * is known, so a false return leaves it untouched.
 */
#include "tags/TagTexts.h"

#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>

#include <QByteArray>
#include <optional>
#include <string>
#include <type_traits>

namespace {

// A file opened read-only that TagLib knows by the music file's name, so that
// it tells the type by the extension first, as it does for a path.
class OpenMusicFile : public TagLib::FileStream {
public:
  OpenMusicFile(int fd, const char* name) : FileStream(fd, true), name_(name) {}
  TagLib::FileName name() const override { return name_.constData(); }

private:
  // A copy of its own, so that the pointer name() returns stays valid as long as the stream does.
  QByteArray name_;
};

// A tag's text, or nullopt when it is over the limit.
std::optional<QString> Text(const TagLib::String& text, qsizetype largestBytes) {
  const std::string utf8 = text.to8Bit(true);
  // The limit counts UTF-8 bytes, not characters: with a limit of 4, "éé" (4 bytes) passes and
  // "ééa" (5) does not.
  if (qsizetype(utf8.size()) > largestBytes) return std::nullopt;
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

// Goes through the whole map once per preference, so that the map's own order cannot put a lesser
// key first. A blank or oversized value does not end the search: when LYRICS holds only spaces,
// the text of a LYRICS: key is returned instead, untrimmed.
QString UnsyncedText(const TagLib::PropertyMap& properties, qsizetype largestBytes) {
  for (int preference = 0; preference < 3; ++preference)
    for (const auto& [key, values] : properties)
      if (IsUnsyncedLyricsKey(key, preference))
        for (const TagLib::String& value : values)
          if (const std::optional<QString> text = Text(value, largestBytes);
              text && !text->trimmed().isEmpty())
            return *text;
  return {};
}

std::vector<std::vector<TimedTagText>> SyncedTexts(TagLib::File* file, qsizetype largestBytes) {
  std::vector<std::vector<TimedTagText>> frames;
  auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file);
  if (!mpeg || !mpeg->hasID3v2Tag()) return frames;
  for (TagLib::ID3v2::Frame* frame : mpeg->ID3v2Tag()->frameList("SYLT")) {
    using Sylt = TagLib::ID3v2::SynchronizedLyricsFrame;
    // The list holds base-class pointers; a frame that TagLib keeps as another type gives null
    // here and is skipped.
    const auto* sylt = dynamic_cast<const Sylt*>(frame);
    if (!sylt || sylt->type() != Sylt::Lyrics || sylt->timestampFormat() != Sylt::AbsoluteMilliseconds)
      continue;
    std::vector<TimedTagText>& entries = frames.emplace_back();
    // An oversized text still leaves an entry, so its time is not lost from the sequence.
    for (const auto& entry : sylt->synchedText())
      entries.push_back({qint64(entry.time), Text(entry.text, largestBytes).value_or(QString())});
  }
  return frames;
}

bool TextsIn(TagLib::IOStream& stream, qsizetype largestBytes, TagTexts* texts) {
  // False skips the audio properties, which lyrics do not need. The FileRef does not own the
  // stream, so the caller's must outlive it.
  const TagLib::FileRef music(&stream, false);
  if (music.isNull()) return false;
  texts->unsynced = UnsyncedText(music.file()->properties(), largestBytes);
  texts->synced = SyncedTexts(music.file(), largestBytes);
  return true;
}

}  // namespace

// C linkage keeps the symbol's name unmangled, so that it can be looked up by the string in
// TagTexts.h.
extern "C" Q_DECL_EXPORT bool cantavo_read_tag_texts_of_file(int fd,
                                                             const char* fileName,
                                                             qsizetype largestTextBytes,
                                                             TagTexts* texts) {
  OpenMusicFile stream(fd, fileName);  // closes the file
  return stream.isOpen() && TextsIn(stream, largestTextBytes, texts);
}

extern "C" Q_DECL_EXPORT bool cantavo_read_tag_texts_of_bytes(const char* data,
                                                              qsizetype size,
                                                              qsizetype largestTextBytes,
                                                              TagTexts* texts) {
  TagLib::ByteVector bytes(data, unsigned(size));
  TagLib::ByteVectorStream stream(bytes);
  return TextsIn(stream, largestTextBytes, texts);
}

// The types the program resolves them as.
static_assert(std::is_same_v<decltype(&cantavo_read_tag_texts_of_file), ReadTagTextsOfFile>);
static_assert(std::is_same_v<decltype(&cantavo_read_tag_texts_of_bytes), ReadTagTextsOfBytes>);
