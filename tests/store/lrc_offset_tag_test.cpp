// Setting a .lrc file's [offset:]: the one tag changes, every other byte stays.
#include "store/LrcOffsetTag.h"
#include "store/LrcText.h"

#include <gtest/gtest.h>
#include <QStringEncoder>

namespace {
using namespace Qt::Literals::StringLiterals;

TEST(LrcOffsetTag, ChangesTheTagTheReaderCountsOrAddsOne) {
  // `before` and `after` are whole files compared byte for byte, so line ends, white space and the
  // letter case of the tag's name count. An added tag takes the line end of the first line:
  // "[ar:x]\r[00:01]a\r" gets "[offset:-1500]\r".
  const struct {
    const char* what;
    QByteArray before;
    qint64 offsetMs;
    QByteArray after;
  } cases[] = {
      {"the value replaced", "[ar:x]\r\n[offset:+500]\r\n[00:01]a\r\n", 1000,
       "[ar:x]\r\n[offset:1000]\r\n[00:01]a\r\n"},
      {"white space around it kept", "[offset: 500 ]\n[00:01]a\n", -500, "[offset: -500 ]\n[00:01]a\n"},
      {"a bad value replaced", "[offset:soon]\n[00:01]a\n", 250, "[offset:250]\n[00:01]a\n"},
      {"an empty value filled", "[offset:]\n[00:01]a\n", 250, "[offset:250]\n[00:01]a\n"},
      {"zero written into a tag", "[offset:500]\n[00:01]a\n", 0, "[offset:0]\n[00:01]a\n"},
      {"only the first of two", "[offset:1]\n[00:01]a\n[offset:2]\n", 7,
       "[offset:7]\n[00:01]a\n[offset:2]\n"},
      {"in a line of tags", "[ar:x] [OFFSET:1][ti:y]\n[00:01]a\n", 7, "[ar:x] [OFFSET:7][ti:y]\n[00:01]a\n"},
      {"after the tags, before the first stamped line, LF", "[ar:x]\n[ti:y]\nheader\n[00:01]a\n[00:02]b\n",
       500, "[ar:x]\n[ti:y]\nheader\n[offset:500]\n[00:01]a\n[00:02]b\n"},
      {"ended as the first line is, CR", "[ar:x]\r[00:01]a\r", -1500, "[ar:x]\r[offset:-1500]\r[00:01]a\r"},
      {"ended as the first line is, CR LF", "[00:01]a\r\n", 500, "[offset:500]\r\n[00:01]a\r\n"},
      {"a file without line ends gets CR LF", "[00:01]a", 500, "[offset:500]\r\n[00:01]a"},
      {"behind a UTF-8 mark", "\xef\xbb\xbf[00:01]a\n", 500, "\xef\xbb\xbf[offset:500]\n[00:01]a\n"},
      {"zero adds no tag", "[ar:x]\n[00:01]a\n", 0, "[ar:x]\n[00:01]a\n"},
      {"text that is not UTF-8 kept byte for byte", "[00:01]caf\xe9\xff\r\n[offset:1]\r\n", 9,
       "[00:01]caf\xe9\xff\r\n[offset:9]\r\n"},
      {"a stamp-like text in a tag is no line", "[ti:[00:01]]\n[00:02]a\n", 500,
       "[ti:[00:01]]\n[offset:500]\n[00:02]a\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray after = WithLrcOffset(c.before, c.offsetMs);
    EXPECT_EQ(after, c.after);
    // Reading the result back ties the writer to the parser: the tag that was changed must be the
    // one the reader counts. For "[offset:1]…[offset:2]" set to 7, changing the second would leave
    // the reader at 1. Where zero adds no tag, the reader's default of 0 matches.
    EXPECT_EQ(ReadLrcBytes(after).timeline.offsetMs, c.offsetMs);
  }
}

TEST(LrcOffsetTag, EditsUtf16FilesInTheirOwnByteOrder) {
  const struct {
    QStringEncoder::Encoding encoding;
    // Neither mark holds a zero byte, so it can be turned into a QByteArray as a C string.
    const char* mark;
  } orders[] = {{QStringEncoder::Utf16LE, "\xff\xfe"}, {QStringEncoder::Utf16BE, "\xfe\xff"}};
  for (const auto& order : orders) {
    const auto bytes = [&](const QString& text) {
      // The encoder writes no byte-order mark unless told to, so the mark is put in front by hand.
      // encode returns a lazy object that refers to the encoder, and converting it within the same
      // expression does the work while the temporary encoder still lives.
      return QByteArray(order.mark) + QByteArray(QStringEncoder(order.encoding).encode(text));
    };
    // The é shows that letters beyond ASCII survive the edit, and the CR LF of the added line must
    // be two units in the file's own byte order.
    EXPECT_EQ(WithLrcOffset(bytes(u"[ar:é]\r\n[00:01]a\r\n"_s), 500),
              bytes(u"[ar:é]\r\n[offset:500]\r\n[00:01]a\r\n"_s));
    // An odd byte at the end is no unit of the text, and stays.
    EXPECT_EQ(WithLrcOffset(bytes(u"[offset:1]\n[00:01]a\n"_s) + 'x', -20),
              bytes(u"[offset:-20]\n[00:01]a\n"_s) + 'x');
    // The file has no offset tag, so one is added. A positive offset makes lines sooner: the stamp
    // at 1000 ms less 400 gives 600.
    const LrcRead read = ReadLrcBytes(WithLrcOffset(bytes(u"[00:01]a\n"_s), 400));
    ASSERT_EQ(read.timeline.lines.size(), 1u);
    EXPECT_EQ(read.timeline.lines[0].ms, 600);
  }
}

}  // namespace
