/*
 * Checks that ProperCase raises the first letter of each word and lowers the others. A table gives
 * pairs of input and expected text, with space, tab, LF, VT, FF and CR as separators; a test of
 * its own adds NUL. After other characters, such as a slash or a hyphen, a letter stays small.
 */
#include "core/ProperCase.h"

#include <gtest/gtest.h>

namespace {
// Both texts end at their first NUL, as QString::fromUtf16 reads them without a length, so a text
// with a NUL inside cannot be a row here.
struct ProperCaseCase {
  const char16_t* input;
  const char16_t* expected;
};

class ProperCaseTest : public ::testing::TestWithParam<ProperCaseCase> {};

TEST_P(ProperCaseTest, CapitalisesOnlyAfterTheListedSeparators) {
  const QString input = QString::fromUtf16(GetParam().input);
  EXPECT_EQ(ProperCase(input), QString::fromUtf16(GetParam().expected)) << input.toStdString();
}

// The words (live) and 2nd stay small because the character after the space is a bracket or a
// digit, which has no capital, and the letter behind it does not start the word.
INSTANTIATE_TEST_SUITE_P(Table,
                         ProperCaseTest,
                         ::testing::Values(ProperCaseCase{u"ac/dc - back in black", u"Ac/dc - Back In Black"},
                                           ProperCaseCase{u"METALLICA - ONE", u"Metallica - One"},
                                           ProperCaseCase{u"", u""},
                                           // Punctuation, digits and hyphens are no separators.
                                           ProperCaseCase{u"o'neil-smith (live) 2nd take",
                                                          u"O'neil-smith (live) 2nd Take"},
                                           ProperCaseCase{u"a\tb\nc\vd\fe\rf", u"A\tB\nC\vD\fE\rF"},
                                           ProperCaseCase{u"  two  spaces ", u"  Two  Spaces "},
                                           // A no-break space is not one of the separators.
                                           ProperCaseCase{u"a\u00a0b", u"A\u00a0b"},
                                           ProperCaseCase{u"élan ÉCOLE", u"Élan École"},
                                           // Simple case mapping: the text keeps its length.
                                           ProperCaseCase{u"STRASSE straße", u"Strasse Straße"},
                                           // A letter outside the BMP is cased as one letter.
                                           ProperCaseCase{u"\U00010428\U00010400 \U00010400",
                                                          u"\U00010400\U00010428 \U00010400"}));

TEST(ProperCase, NulSeparatesWords) {
  // Joined from pieces so that the NUL counts as a character: x, NUL, yZ must give X, NUL, Yz.
  const QString input = QStringLiteral("x") + QChar(0) + QStringLiteral("yZ");
  EXPECT_EQ(ProperCase(input), QStringLiteral("X") + QChar(0) + QStringLiteral("Yz"));
}
}  // namespace
