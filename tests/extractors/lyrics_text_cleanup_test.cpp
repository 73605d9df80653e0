// The tidying of extracted lyrics: the five whole-text replacements.
#include "extractors/LyricsTextCleanup.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

TEST(CleanLyricsText, RemovesTheLineEndsAtBothEndsOnly) {
  const struct {
    const char* text;
    const char* tidied;
  } cases[] = {
      {"\r\n\r\nLine one\r\n\r\nLine two\r\n\r\n\r\n", "Line one\r\n\r\nLine two"},  // inner empty line stays
      {"\r\n  Verse  \r\n", "  Verse  "},  // spaces at the edges stay
      {"One line", "One line"},
      {"\r\n\r\n\r\n", ""},
      {"", ""},
      {"\n\nVerse", "\n\nVerse"},      // lone LF is no line end
      {"\r\n\nVerse", "\nVerse"},      // only the CR LF pair goes
      {"Verse\r\r\n", "Verse\r"},      // lone CR stays
      {"\tVerse\t\r\n", "\tVerse\t"},  // tabs stay
      {"a b\r\nc  d", "a b\r\nc  d"},
      {"a^-^b", "a b"},    // the space marker of the tidying is not escaped
      {"x^- y", "x -^y"},  // and joins "^-" before a space
      {"\r\n^-^\r\n", " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(QString::fromLatin1(c.text)));
    QString text = QString::fromLatin1(c.text);
    CleanLyricsText(text);
    EXPECT_EQ(text, QString::fromLatin1(c.tidied));
  }
}

TEST(CleanLyricsText, LeavesOtherCharactersAsTheyAre) {
  QString text = QStringLiteral("\r\nCaf\u00e9 \u2014 na\u00efve\u00a0 \U0001F3B5\r\n");
  CleanLyricsText(text);
  EXPECT_EQ(text, QStringLiteral("Caf\u00e9 \u2014 na\u00efve\u00a0 \U0001F3B5"));
}

}  // namespace
