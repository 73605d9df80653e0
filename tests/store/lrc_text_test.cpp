// Reading LRC text: stamps, tags, offsets, word stamps, the order of lines,
// encodings and line ends, and the size limit.
#include "store/LrcText.h"

#include <gtest/gtest.h>
#include <QStringEncoder>
#include <limits>

namespace {
using namespace Qt::Literals::StringLiterals;

// The timeline one line each: "MS text" for a timed line, "+ text" for a line
// shown after the one before it, "offset N" last when the file sets one.
std::string Lines(const LrcTimeline& timeline) {
  // The result is a std::string so that a failed comparison prints as readable text.
  QString out;
  for (const LrcLine& line : timeline.lines)
    out += (line.timed ? QString::number(line.ms) : u"+"_s) + u' ' + line.text + u'\n';
  // An offset of zero leaves no trace in the output, so a file without an offset and one whose
  // offset was rejected print alike.
  if (timeline.offsetMs != 0) out += u"offset "_s + QString::number(timeline.offsetMs) + u'\n';
  return out.toStdString();
}

TEST(LrcText, ReadsStampsTagsAndLines) {
  // The times are milliseconds. [01:02.3] is 60000 + 2000 + 300 = 62300, since a fraction is read
  // by its place and not as a count of milliseconds; [01:02:35] takes a colon before hundredths
  // and gives 62350. Minutes may pass 59: [123:04.5] is 7380000 + 4500 = 7384500.
  const struct {
    const char* what;
    const char* lrc;
    const char* lines;
  } cases[] = {
      {"every stamp form", "[1:02]a\n[01:02.3]b\n[01:02.34]c\n[01:02.345]d\n[01:02:35]e\n[123:04.5]f\n",
       "62000 a\n62300 b\n62340 c\n62345 d\n62350 e\n7384500 f\n"},
      // Sorted by time, lines of one time in file order: an original and its translation.
      {"out of order and equal stamps",
       "[00:09]third\n[00:01]first\n[00:05]second\n[00:05]second, translated\n",
       "1000 first\n5000 second\n5000 second, translated\n9000 third\n"},
      {"several stamps give the text at each time", "[00:30][00:10] chorus\n[00:20]verse\n",
       "10000 chorus\n20000 verse\n30000 chorus\n"},
      {"white space before and between stamps", "  [00:01] [00:02]\ttext\n", "1000 text\n2000 text\n"},
      {"no stamps: seconds over 59, one digit, four of minutes or of a fraction, an open bracket",
       "[00:01]ok\n[00:60.00]a\n[00:5.00]b\n[1234:00.00]c\n[00:00.1234]d\n[00:00:3]e\n[00:00.]f\n[:00]g\n[00:"
       "00h\n",
       "1000 ok\n+ [00:60.00]a\n+ [00:5.00]b\n+ [1234:00.00]c\n+ [00:00.1234]d\n+ [00:00:3]e\n+ [00:00.]f\n+ "
       "[:00]g\n+ [00:00h\n"},
      {"a stamp followed by a bad one keeps the bad one as text", "[00:01][00:61]x\n", "1000 [00:61]x\n"},
      {"tags hold no lyrics, before the stamps or among them",
       "[ar:Marrow Bay]\n[ti:Tidal Clock]\n[al:Shore]\n[au:Someone]\n[by:maker]\n[length: 03:20]\n[re:tool]\n"
       "[ve:1.0]\n[#:a comment]\n[00:01]one\n[xyz:any letters]\n[ar:A][ti:B] whatever follows\n[00:02]two\n",
       "1000 one\n2000 two\n"},
      {"word stamps leave the words", "[00:01]<00:01.00>one <00:01.50> two <00:02.00>three<00:02.50>\n",
       "1000 one two three\n"},
      {"a bad word stamp is text", "[00:01]a <1:2> b <00:99.00> c\n", "1000 a <1:2> b <00:99.00> c\n"},
      {"text trimmed; an empty text is a pause",
       "[00:01]   padded\t \n[00:02]\n[00:03]   \n[00:04]<00:04.00>\n", "1000 padded\n2000 \n3000 \n4000 \n"},
      // After the first stamp a line without one follows the line before it,
      // wherever that one's time puts it; before it, and blank, it is no lyrics.
      {"lines without a stamp",
       "a header\n\n[00:09]late\nafter late\n\n  \n[00:01]early\n[ar:x]\nafter early\n",
       "1000 early\n+ after early\n9000 late\n+ after late\n"},
      {"a line without a stamp follows a line sung twice once", "[00:02][00:01]refrain\nits second line\n",
       "1000 refrain\n2000 refrain\n+ its second line\n"},
      {"a positive offset makes every line sooner", "[offset:+500]\n[00:01]a\n[00:03]b\n",
       "500 a\n2500 b\noffset 500\n"},
      {"a negative one later, white space allowed", "[00:01]a\n[offset: -250 ]\n", "1250 a\noffset -250\n"},
      {"an offset may take a line below zero", "[OFFSET:1500]\n[00:01]a\n[00:02]b\n",
       "-500 a\n500 b\noffset 1500\n"},
      {"the first offset counts", "[offset:100]\n[offset:900]\n[00:01]a\n", "900 a\noffset 100\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Comparing the whole printed timeline also catches lines that are extra, missing or in
    // another order.
    EXPECT_EQ(Lines(ParseLrcText(QString::fromUtf8(c.lrc))), c.lines);
  }
}

TEST(LrcText, ABadOffsetCountsAsNone) {
  // Each value fails as a whole: "12abc" does not count as 12, nor "5.5" as 5. The row of nines is
  // too large for 64 bits and is dropped, not cut to the largest value.
  for (const char* offset : {"abc", "", " ", "5.5", "+-5", "1e3", "12abc", "99999999999999999999", "--1"}) {
    SCOPED_TRACE(offset);
    // The line stays at 1000 and no "offset" line follows it, so the bad value neither moves the
    // times nor is stored.
    EXPECT_EQ(Lines(ParseLrcText(u"[offset:%1]\n[00:01]a\n"_s.arg(QLatin1StringView(offset)))), "1000 a\n");
  }
}

TEST(LrcText, AWildOffsetStopsTheTimesAtTheClocksEnd) {
  // The value is one above the least qint64, so its negation still fits and is exactly the
  // greatest. The line at 0 lands there without overflow; the one at 1000 would pass it, and has
  // to be held at the limit because signed overflow is undefined.
  const LrcTimeline timeline = ParseLrcText(u"[offset:-9223372036854775807]\n[00:00]a\n[00:01]b\n"_s);
  ASSERT_EQ(timeline.lines.size(), 2u);
  EXPECT_EQ(timeline.lines[0].ms, std::numeric_limits<qint64>::max());
  EXPECT_EQ(timeline.lines[1].ms, std::numeric_limits<qint64>::max());
}

TEST(LrcText, ReadsEveryLineEndAndEncoding) {
  const auto utf16 = [](QStringEncoder::Encoding encoding, const char* mark) {
    // The encoder adds no byte-order mark by itself, so the mark goes in front. The é makes sure
    // that a letter beyond ASCII is decoded too.
    return QByteArray(mark) + QByteArray(QStringEncoder(encoding).encode(u"[00:01]a\n[00:02]\u00e9\n"_s));
  };
  // The UTF-16 texts are held as QByteArray because they contain zero bytes, which would cut a C
  // string short. The case of a lone \xe9 is not valid UTF-8, which is what sends the reader to
  // windows-1252.
  const struct {
    const char* what;
    QByteArray bytes;
    const char* lines;
  } cases[] = {
      {"LF", "[00:01]a\n[00:02]b\n", "1000 a\n2000 b\n"},
      {"CR LF", "[00:01]a\r\n[00:02]b\r\n", "1000 a\n2000 b\n"},
      {"CR", "[00:01]a\r[00:02]b\r", "1000 a\n2000 b\n"},
      {"mixed, and none at the end", "[00:01]a\r\n\r\n[00:02]b\r[00:03]c\n\n[00:04]d",
       "1000 a\n2000 b\n3000 c\n4000 d\n"},
      {"UTF-8 with a byte-order mark", "\xef\xbb\xbf[00:01]caf\xc3\xa9\n", "1000 café\n"},
      {"windows-1252", "[00:01]caf\xe9\n", "1000 café\n"},
      {"windows-1252 behind a UTF-8 mark", "\xef\xbb\xbf[00:01]caf\xe9\n", "1000 café\n"},
      {"UTF-16 little-endian", utf16(QStringEncoder::Utf16LE, "\xff\xfe"), "1000 a\n2000 é\n"},
      {"UTF-16 big-endian", utf16(QStringEncoder::Utf16BE, "\xfe\xff"), "1000 a\n2000 é\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LrcRead read = ReadLrcBytes(c.bytes);
    EXPECT_EQ(read.outcome, LrcRead::Outcome::Synced);
    EXPECT_EQ(Lines(read.timeline), c.lines);
  }
}

TEST(LrcText, AFileWithoutAStampIsNotSynced) {
  // These are near misses: nothing at all, a mark alone, plain text, tags with a valid offset,
  // seconds of 60, and a word stamp with no line stamp before it. One real line stamp is what
  // makes a file synced.
  for (const char* bytes : {"", "\xef\xbb\xbf", "plain lyrics\nand more\n", "[ar:x]\n[ti:y]\n[offset:500]\n",
                            "[00:60]not a stamp\n[Chorus]\n", "<00:01.00>a word stamp alone\n"}) {
    SCOPED_TRACE(bytes);
    const LrcRead read = ReadLrcBytes(bytes);
    EXPECT_EQ(read.outcome, LrcRead::Outcome::NotSynced);
    // The plain text is not handed over as untimed lines either, so a caller has to get it from
    // elsewhere.
    EXPECT_TRUE(read.timeline.lines.empty());
  }
}

TEST(LrcText, AFileOver4MiBIsRefused) {
  // This line takes 9 bytes, and the padding fills the rest, so the file is exactly 4194304 bytes
  // long. The spaces form a blank line after the stamp, which adds no lyrics and leaves the file
  // synced.
  QByteArray bytes = "[00:01]a\n";
  bytes += QByteArray(kMaxLrcFileBytes - bytes.size(), ' ');
  // The bound is also pinned as a number, because the sizes around it are derived from the
  // constant and would follow any change to it.
  EXPECT_EQ(kMaxLrcFileBytes, 4 * 1024 * 1024);
  EXPECT_EQ(ReadLrcBytes(bytes).outcome, LrcRead::Outcome::Synced);
  // One more byte crosses the bound, so the limit itself is still accepted.
  bytes += ' ';
  const LrcRead refused = ReadLrcBytes(bytes);
  EXPECT_EQ(refused.outcome, LrcRead::Outcome::TooLarge);
  // A refused file gives no lines at all, not those that fit within the bound.
  EXPECT_TRUE(refused.timeline.lines.empty());
}

}  // namespace
