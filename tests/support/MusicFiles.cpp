/*
 * Makes short tagged songs for tests and puts lyrics into them. MakeMusic has sox write the sound
 * and TagLib the artist and title; AddLyricsTag then reopens such a file, finds its real format by
 * dynamic_cast and stores the text in the wanted kind of tag. Both return false when a step fails.
 */
#include "support/MusicFiles.h"

#include <taglib/apetag.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace {

// The encoding is named because TagLib reads a std::string as Latin-1 by default, which would
// garble accented letters.
TagLib::String Tl(const QString& text) { return TagLib::String(text.toStdString(), TagLib::String::UTF8); }

// The file owns the returned comment, so it is valid only while the file is open. Null means
// neither FLAC nor Ogg Vorbis.
TagLib::Ogg::XiphComment* XiphOf(TagLib::File* file) {
  if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) return flac->xiphComment(true);
  if (auto* vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file)) return vorbis->tag();
  return nullptr;
}

}  // namespace

bool MakeMusic(const QString& path, const QString& artist, const QString& title) {
  QStringList withPath = QStringLiteral("-n -r 8000 -c 1").split(u' ');
  // The path is added after the split, so spaces in it do not break it up.
  withPath << path << QStringLiteral("synth 2 sine 440").split(u' ');
  if (QProcess::execute(QStringLiteral("sox"), withPath) != 0) return false;
  TagLib::FileRef file(QFile::encodeName(path).constData());
  if (file.isNull()) return false;
  file.tag()->setArtist(Tl(artist));
  file.tag()->setTitle(Tl(title));
  return file.save();
}

bool AddLyricsTag(const QString& path, LyricsTag tag, const QString& text) {
  TagLib::FileRef ref(QFile::encodeName(path).constData());
  if (ref.isNull()) return false;
  TagLib::File* file = ref.file();
  switch (tag) {
    case LyricsTag::VorbisLyrics:
    case LyricsTag::VorbisUnsynced: {
      TagLib::Ogg::XiphComment* xiph = XiphOf(file);
      if (!xiph) return false;
      xiph->addField(tag == LyricsTag::VorbisLyrics ? "LYRICS" : "UNSYNCEDLYRICS", Tl(text));
      break;
    }
    case LyricsTag::Uslt:
    case LyricsTag::Sylt: {
      auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file);
      // A mismatched format leaves before save(), with the file unchanged.
      if (!mpeg) return false;
      if (tag == LyricsTag::Uslt) {
        auto* frame = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF8);
        frame->setLanguage("eng");
        frame->setText(Tl(text));
        // The tag takes ownership of the frame. Frames add up, so a second call leaves two.
        mpeg->ID3v2Tag(true)->addFrame(frame);
      } else {
        using Sylt = TagLib::ID3v2::SynchronizedLyricsFrame;
        auto* frame = new Sylt(TagLib::String::UTF8);
        frame->setLanguage("eng");
        frame->setType(Sylt::Lyrics);
        frame->setTimestampFormat(Sylt::AbsoluteMilliseconds);
        Sylt::SynchedTextList entries;
        for (const QString& line : text.split(u'\n')) {
          // "1500 one|two" becomes the text "one", newline, "two" at 1500 ms. Without a space the
          // whole line serves as both time and text, and a time that is no number counts as 0.
          const qsizetype space = line.indexOf(u' ');
          const QString entry = line.mid(space + 1).replace(u'|', u'\n');
          entries.append(Sylt::SynchedText(line.left(space).toUInt(), Tl(entry)));
        }
        frame->setSynchedText(entries);
        mpeg->ID3v2Tag(true)->addFrame(frame);
      }
      break;
    }
    case LyricsTag::Ape: {
      auto* wavpack = dynamic_cast<TagLib::WavPack::File*>(file);
      if (!wavpack) return false;
      wavpack->APETag(true)->addValue("Lyrics", Tl(text));
      break;
    }
  }
  return ref.save();
}
