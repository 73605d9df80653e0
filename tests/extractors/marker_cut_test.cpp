// The cut between markers and the marker search under it.
#include "extractors/MarkerCut.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct CutCase {
  const char* text;
  const char* start;
  int offset;
  const char* end;
  const char* cut;  // nullptr: no end marker follows the cut start
};

TEST(CutBetweenMarkers, CutsFromStartPlusOffsetUpToTheFirstEndMarkerAfterIt) {
  const CutCase cases[] = {
      {"xxSTARTabcEND", "START", 5, "END", "abc"},
      {"xxSTARTabcEND", "START", 6, "END", "bc"},
      {"xxSTARTabcEND", "QQ", 5, "END", "ARTabc"},     // no start marker: the cut starts at position offset
      {"xxstartabcEnd", "START", 5, "end", "abc"},     // letter case ignored in both markers
      {"STARTaENDSTARTbEND", "START", 5, "END", "a"},  // only the first start marker counts
      {"Mark</b>12</b>rest</b>", "Mark", 8, "</b>",
       "12"},                                         // an end marker inside the skipped characters is passed
      {"xxSTARTEND", "START", 5, "END", ""},          // end marker right at the cut start: the empty cut
      {"ENDxxSTARTabc", "START", 5, "END", nullptr},  // end marker only before the cut start
      {"xxSTART", "START", 5, "END", nullptr},        // cut start just past the end of the text
      {"abc", "START", 10, "abc", nullptr},           // cut start far beyond the end
      {"", "START", 5, "END", nullptr},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.start << " + " << c.offset << " / " << c.end);
    QString text = QString::fromLatin1(c.text);
    const bool cut =
        CutBetweenMarkers(text, {QLatin1StringView(c.start), c.offset, QLatin1StringView(c.end)});
    EXPECT_EQ(cut, c.cut != nullptr);
    EXPECT_EQ(text, c.cut ? QString::fromLatin1(c.cut) : QString::fromLatin1(c.text));
  }
}

TEST(FindMarker, FoldsTheCaseOfAsciiLettersOnly) {
  // U+017F (long s) and U+212A (Kelvin sign) fold to "s" and "k" under Unicode rules.
  EXPECT_EQ(FindMarker(u"\u017Ftart then START", QLatin1StringView("start")), 12);
  EXPECT_EQ(FindMarker(u"\u212Aey, then kEy", QLatin1StringView("KEY")), 11);
  // '[' and '{' are as far apart as 'A' and 'a', but they are no letters.
  EXPECT_EQ(FindMarker(u"x[y", QLatin1StringView("X{Y")), 0);
}

TEST(FindMarker, SearchesFromTheGivenPosition) {
  const QString text = QStringLiteral("abcabc");
  EXPECT_EQ(FindMarker(text, QLatin1StringView("abc"), 1), 1);
  EXPECT_EQ(FindMarker(text, QLatin1StringView("abc"), 2), 4);
  EXPECT_EQ(FindMarker(text, QLatin1StringView("abc"), 5), 0);
  EXPECT_EQ(FindMarker(text, QLatin1StringView("c"), 6), 6);
  EXPECT_EQ(FindMarker(text, QLatin1StringView("c"), 7), 0);
  EXPECT_EQ(FindMarker(text, QLatin1StringView("c"), 50), 0);
}

}  // namespace
