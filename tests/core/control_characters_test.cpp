/*
 * Checks which UTF-16 units IsControlCharacter picks out, and that WithoutControlCharacters drops
 * those and keeps the rest.
 */
#include "core/ControlCharacters.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {
using namespace Qt::Literals::StringLiterals;

TEST(ControlCharacters, AreC0DelAndC1ButTabAndTheLineEnds) {
  for (char16_t unit = 0; unit < 0x100; ++unit) {
    const bool kept =
        unit == u'\t' || unit == u'\n' || unit == u'\r' || (unit >= 0x20 && unit < 0x7f) || unit >= 0xa0;
    EXPECT_EQ(IsControlCharacter(unit), !kept) << int(unit);
  }
  // Separators and invisible characters above the loop's range are no controls either.
  for (const char16_t unit : {u'\u2028', u'\u200b', u'\ufeff', u'\ufffd'})
    EXPECT_FALSE(IsControlCharacter(unit)) << int(unit);
}

TEST(ControlCharacters, AreLeftOutOfTextAndNothingElseIs) {
  // Split after \x9b, or the escape would take in the digits 31.
  EXPECT_EQ(WithoutControlCharacters(u"\x1b]0;TITLE\x07line\r\n\x9b"
                                     "31mred\x00\x7f\tend \U0001F3B5"_s),
            u"]0;TITLEline\r\n31mred\tend \U0001F3B5"_s);
  const QString clean = u"Line one\r\nLine two\u00a0\u00e9"_s;
  EXPECT_EQ(WithoutControlCharacters(clean), clean);
}

}  // namespace
