// Which lines are current at a moment of the song, when that changes next,
// and how a time is written.
#include "store/LrcText.h"
#include "store/LrcTimeline.h"

#include <gtest/gtest.h>

namespace {
using namespace Qt::Literals::StringLiterals;

// The current lines' texts, each in brackets, then "next N" or "last".
std::string Current(const LrcTimeline& timeline, qint64 atMs) {
  // The function is given the time on each call and the lines are already shifted by the offset,
  // so `atMs` is compared with them as it is.
  const LrcCurrentLines current = CurrentLrcLines(timeline, atMs);
  QString out;
  // The indexes point into `timeline.lines`, so they are good only for the timeline they were made
  // from. A pause prints as "[] ", which tells it from no current line.
  for (const std::size_t index : current.indexes) out += u'[' + timeline.lines[index].text + u"] "_s;
  // The next change is empty once no later timed line remains.
  out += current.nextChangeMs ? u"next "_s + QString::number(*current.nextChangeMs) : u"last"_s;
  return out.toStdString();
}

TEST(LrcTimeline, TheCurrentLinesAreTheLatestNotAfterTheTime) {
  // The offset cases show the shift: with 500 the stamps 2000 and 4000 become 1500 and 3500, so at
  // 3500 line b has just begun. With -500 they become 2500 and 4500, so at 4000 line a still
  // holds. With 3000 they become -1000 and 1000, so a is current at 0.
  const struct {
    const char* what;
    const char* lrc;
    qint64 atMs;
    const char* current;
  } cases[] = {
      {"before the first line", "[00:02]a\n[00:04]b\n", 1999, "next 2000"},
      {"at a line's time", "[00:02]a\n[00:04]b\n", 2000, "[a] next 4000"},
      {"between two lines", "[00:02]a\n[00:04]b\n", 3999, "[a] next 4000"},
      {"after the last", "[00:02]a\n[00:04]b\n", 600000, "[b] last"},
      {"long before the song", "[00:02]a\n", -5000, "next 2000"},
      {"out of order in the file", "[00:04]b\n[00:02]a\n[00:06]c\n", 4500, "[b] next 6000"},
      {"equal stamps are current together", "[00:02]a\n[00:02]a, translated\n[00:04]b\n", 2500,
       "[a] [a, translated] next 4000"},
      {"a line sung twice", "[00:02][00:06]refrain\n[00:04]verse\n", 6000, "[refrain] last"},
      // Shown between the two lines of its time, and never current.
      {"a line without a stamp", "[00:02]a\nafter a\n[00:02]b\n[00:04]c\n", 2000, "[a] [b] next 4000"},
      {"a line without a stamp after the last", "[00:02]a\nafter a\n", 9000, "[a] last"},
      {"a pause is a current line", "[00:02]a\n[00:04]\n[00:06]b\n", 5000, "[] next 6000"},
      {"word stamps do not count as lines", "[00:02]<00:02.00>a <00:03.00>b\n[00:04]c\n", 3000,
       "[a b] next 4000"},
      {"a positive offset makes lines sooner", "[offset:500]\n[00:02]a\n[00:04]b\n", 3500, "[b] last"},
      {"a negative offset makes them later", "[offset:-500]\n[00:02]a\n[00:04]b\n", 4000, "[a] next 4500"},
      {"a line taken below zero is current from the start", "[offset:3000]\n[00:02]a\n[00:04]b\n", 0,
       "[a] next 1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Current(ParseLrcText(QString::fromUtf8(c.lrc)), c.atMs), c.current);
  }
}

// An empty timeline must give neither an index nor a next change, so a caller has nothing to wait
// for.
TEST(LrcTimeline, NoLinesAreNeverCurrent) { EXPECT_EQ(Current(LrcTimeline{}, 1000), "last"); }

TEST(LrcTimeline, WritesTimesAsMinutesSecondsAndMilliseconds) {
  // Minutes are not carried into hours and may take more than two digits: 7384505 is 123 minutes,
  // 4 seconds and 505 ms. The time 59999 stays at 00:59.999 without rounding up, and a time below
  // zero, which an offset can cause, is written as zero.
  const struct {
    qint64 ms;
    const char* text;
  } cases[] = {
      {0, "00:00.000"},      {83500, "01:23.500"},    {59999, "00:59.999"},
      {600000, "10:00.000"}, {7384505, "123:04.505"}, {-1, "00:00.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(LrcClockText(c.ms).toStdString(), c.text) << c.ms;
}

}  // namespace
