// The lyrics that the music holds, from real files in a temporary folder:
// tones that sox makes, tagged by TagLib, and lyrics files beside them.
#include "sources/MusicLyrics.h"
#include "sources/TagLyrics.h"
#include "support/MusicFiles.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {
using namespace Qt::Literals::StringLiterals;
using Origin = MusicLyrics::Origin;

// The text has no line end after its last line, and it serves both as the content of a lyrics tag
// and as the bytes of a file beside the music.
const QString kLrc = u"[ar:Cedar Ash]\n[00:01.00]First line\n[00:02.50]Second line"_s;

// Full encoding keeps spaces and other special characters of a path legal in the address, as a
// player would have to send it.
QString UrlOf(const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

// A short write counts as a failure too, and the file is closed when `file` goes out of scope, so
// a caller can read it back straight away.
bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array. Two failed reads would therefore compare
// equal, so a caller has to check that the first digest is not empty.
QByteArray Digest(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                        : QByteArray();
}

class MusicLyricsTest : public ::testing::Test {
protected:
  // The check is an EXPECT because a gtest ASSERT returns without a value and cannot stand in a
  // function that returns a string. After a failure the path still comes back, and the test goes
  // on with it.
  QString Music(const QString& name) {
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(MakeMusic(path, u"Cedar Ash"_s, u"Winter Ledger"_s)) << name.toStdString();
    return path;
  }
  // gtest builds a new fixture for each test, so every test starts with an empty folder, which is
  // deleted along with the fixture.
  QTemporaryDir dir_;
};

TEST_F(MusicLyricsTest, ReadsEachKindOfTag) {
  struct Case {
    const char* file;
    LyricsTag tag;
    QString text;
    QString plain, synced;
  };
  // The text of a SYLT case is one entry a line: the time in milliseconds, one space, then the
  // words. In "1400  line" the second space thus belongs to the words, and a "|" stands for a line
  // break inside them. The entries at 1000 and 1400 join into one line stamped [00:01.000], and
  // the break before "Second line" starts the next at 2500.
  const Case cases[] = {
      {"a.flac",
       LyricsTag::VorbisLyrics,
       u"Snow on the cedar\nAsh on the ledger"_s,
       u"Snow on the cedar\nAsh on the ledger"_s,
       {}},
      {"b.ogg", LyricsTag::VorbisUnsynced, u"Unsynced words"_s, u"Unsynced words"_s, {}},
      {"c.flac", LyricsTag::VorbisLyrics, kLrc, {}, kLrc},  // LRC in a lyrics tag is synced
      {"d.mp3", LyricsTag::Uslt, u"Words in USLT"_s, u"Words in USLT"_s, {}},
      {"e.mp3",
       LyricsTag::Sylt,
       u"1000 First line\n2500 Second line"_s,
       {},
       u"[00:01.000]First line\n[00:02.500]Second line"_s},
      // Timed word by word, each line starting with a line break.
      {"f.mp3",
       LyricsTag::Sylt,
       u"1000 First\n1400  line\n2500 |Second line"_s,
       {},
       u"[00:01.000]First line\n[00:02.500]Second line"_s},
      {"g.wv", LyricsTag::Ape, u"Words in APE"_s, u"Words in APE"_s, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = Music(QString::fromLatin1(c.file));
    ASSERT_TRUE(AddLyricsTag(path, c.tag, c.text));
    const std::optional<MusicLyrics> lyrics = ReadTagLyrics(path);
    // The check has to stop the test here, since the lines below dereference the optional.
    ASSERT_TRUE(lyrics);
    EXPECT_EQ(lyrics->origin, Origin::Tags);
    EXPECT_EQ(lyrics->plain, c.plain);
    EXPECT_EQ(lyrics->synced, c.synced);
    EXPECT_EQ(lyrics->source, path);
  }
}

TEST_F(MusicLyricsTest, ShowsPlainLyricsAndKeepsSyncedOnesBesideThem) {
  const QString path = Music(u"both.mp3"_s);
  ASSERT_TRUE(AddLyricsTag(path, LyricsTag::Uslt, u"First line\r\nSecond line\r\n"_s));
  ASSERT_TRUE(AddLyricsTag(path, LyricsTag::Sylt, u"1000 First line\n2500 Second line"_s));
  const std::optional<MusicLyrics> lyrics = ReadTagLyrics(path);
  ASSERT_TRUE(lyrics);
  // The view takes the plain text although a synced one is there, and drops the line end that
  // closes the tag's text.
  EXPECT_EQ(MusicLyricsViewText(*lyrics), u"First line\r\nSecond line"_s);
  EXPECT_EQ(lyrics->synced, u"[00:01.000]First line\n[00:02.500]Second line"_s);
  // With no plain text the view is made from the synced one: the [ar:] tag and the stamps go, and
  // the lines are joined with CR LF although kLrc uses LF.
  EXPECT_EQ(MusicLyricsViewText({Origin::Player, {}, kLrc, {}}), u"First line\r\nSecond line"_s);
}

TEST_F(MusicLyricsTest, AsksThePlayerThenTheFilesBesideThenTheTags) {
  const QString path = Music(u"song.flac"_s);
  ASSERT_TRUE(AddLyricsTag(path, LyricsTag::VorbisLyrics, u"From the tags"_s));
  const QString url = UrlOf(path);

  // Text from the player that is only white space counts as none. The sources are then added from
  // the weakest to the strongest, so each step shows the new one winning over those already there.
  EXPECT_EQ(FindMusicLyrics(u"  \n"_s, url)->origin, Origin::Tags);
  ASSERT_TRUE(Write(dir_.filePath(u"song.txt"_s), "From the text file\r\n"));
  // The plain text keeps the file's closing CR LF here; it is the view text that trims it.
  EXPECT_EQ(FindMusicLyrics({}, url)->plain, u"From the text file\r\n"_s);
  ASSERT_TRUE(Write(dir_.filePath(u"song.lrc"_s), kLrc.toUtf8()));
  const std::optional<MusicLyrics> beside = FindMusicLyrics({}, url);
  EXPECT_EQ(beside->origin, Origin::Sidecar);
  EXPECT_EQ(beside->synced, kLrc);
  EXPECT_EQ(beside->source, dir_.filePath(u"song.lrc"_s));
  EXPECT_EQ(FindMusicLyrics(u"From the player"_s, url)->origin, Origin::Player);

  // Not a file here: a stream's address is not read.
  EXPECT_FALSE(FindMusicLyrics({}, u"http://radio.test/song.flac"_s));
  // The music is only read.
  ASSERT_TRUE(QFile::remove(dir_.filePath(u"song.lrc"_s)) && QFile::remove(dir_.filePath(u"song.txt"_s)));
  // The files beside the music are gone by now, so the search below has to open the music itself,
  // which is what the two digests are meant to watch.
  const QByteArray tagged = Digest(path);
  ASSERT_FALSE(tagged.isEmpty());
  ASSERT_TRUE(FindMusicLyrics({}, url));
  EXPECT_EQ(Digest(path), tagged);
}

TEST_F(MusicLyricsTest, PassesOverWhatIsNoRegularFileAndWhatIsTooLarge) {
  const QString path = Music(u"song.ogg"_s);
  ASSERT_TRUE(AddLyricsTag(path, LyricsTag::VorbisLyrics, u"From the tags"_s));
  // A FIFO with no writer would hold a read up for ever; a folder never ends.
  ASSERT_EQ(mkfifo(QFile::encodeName(dir_.filePath(u"song.lrc"_s)).constData(), 0600), 0);
  // Both names that a lyrics file could have are now taken by something that is no regular file,
  // so the search has to go on to the tags.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(u"song.txt"_s));
  EXPECT_EQ(FindMusicLyrics({}, UrlOf(path))->origin, Origin::Tags);

  // This is one byte over the limit, and being ASCII it has the same length as text and as bytes.
  const QByteArray tooLarge(kLargestMusicLyricsBytes + 1, 'a');
  EXPECT_FALSE(FindMusicLyrics(QString::fromLatin1(tooLarge), {}));
  const QString lonely = Music(u"lonely.flac"_s);
  // lonely.flac has no lyrics tag yet, so the oversized file is the one source, and an empty
  // result means it was refused.
  ASSERT_TRUE(Write(dir_.filePath(u"lonely.lrc"_s), tooLarge));
  EXPECT_FALSE(FindMusicLyrics({}, UrlOf(lonely)));
  ASSERT_TRUE(AddLyricsTag(lonely, LyricsTag::VorbisLyrics, QString::fromLatin1(tooLarge)));
  EXPECT_FALSE(ReadTagLyrics(lonely));

  // Here the pipe is the music itself, so the tag reader must turn it down before an open that
  // would wait for a writer.
  const QString fifo = dir_.filePath(u"pipe.flac"_s);
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_FALSE(FindMusicLyrics({}, UrlOf(fifo)));
  EXPECT_FALSE(ReadTagLyrics(dir_.filePath(u"missing.flac"_s)));
}

}  // namespace
