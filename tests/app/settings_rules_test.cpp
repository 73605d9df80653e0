/*
 * Checks the text rules for stored settings: which geometry texts give way to a default, how texts
 * become numbers and truth values, and how numbers become texts again. Tables of inputs run
 * through plain functions that share no state. An input that must be refused is expected to throw
 * RunTimeError, and its number tells a bad text (13) from a number too large (6).
 */
#include "app/RunTimeError.h"
#include "app/SettingsRules.h"

#include <gtest/gtest.h>

namespace {

// The rule compares texts, not numbers: " 12" and "-0" are replaced because their first character
// sorts below "0", while "abc" passes unchanged even though it is no number.
TEST(SettingsRules, GeometryTextsBelowZeroAreReplaced) {
  struct Case {
    GeometryKey key;
    const char* stored;
    const char* used;
  };
  const Case cases[] = {
      {GeometryKey::Top, "", "0"},
      {GeometryKey::Top, "-48000", "0"},
      {GeometryKey::Left, "", "0"},
      {GeometryKey::Left, " 12", "0"},
      {GeometryKey::Width, "-1", "5000"},
      {GeometryKey::Width, "", "5000"},
      {GeometryKey::Height, "", "5000"},
      {GeometryKey::Height, "-0", "5000"},
      {GeometryKey::Width, "300", "300"},
      {GeometryKey::Top, "0", "0"},
      {GeometryKey::Height, "abc", "abc"},
      {GeometryKey::Left, "1e3", "1e3"},
      // "+" and "." sort below "0"; ":" and letters above it.
      {GeometryKey::Top, "+5", "0"},
      {GeometryKey::Width, ".5", "5000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UsableGeometryText(c.key, QString::fromLatin1(c.stored)), QString::fromLatin1(c.used))
        << GeometryKeyName(c.key).data() << " = \"" << c.stored << '"';
}

TEST(SettingsRules, NumbersReadAsTheClassicConversionReadsThem) {
  EXPECT_EQ(TextToSingle("1200"), 1200.0f);
  EXPECT_EQ(TextToSingle("-48000"), -48000.0f);
  EXPECT_EQ(TextToSingle("12 "), 12.0f);
  EXPECT_EQ(TextToSingle("1.5E3"), 1500.0f);
  EXPECT_EQ(TextToSingle("2.25"), 2.25f);
  // A text is taken whole or refused: "12abc" and "1e" start with digits but do not read as 12 or
  // 1.
  for (const char* text : {"abc", "", " ", "12abc", "1,5", "1e", "--1", ".", "0x10"}) {
    try {
      TextToSingle(QString::fromLatin1(text));
      // Reached only when nothing was thrown; without it a wrongly accepted text would pass
      // unnoticed.
      ADD_FAILURE() << '"' << text << "\" read as a number";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.Number(), 13) << text;
      EXPECT_EQ(error.Description(), "Type mismatch");
    }
  }
  // The largest single is about 3.4e38, so this well-formed number overflows instead of
  // mismatching.
  try {
    TextToSingle("1e39");
    ADD_FAILURE() << "1e39 fits no single-precision number";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.Number(), 6);
    EXPECT_EQ(error.Description(), "Overflow");
  }
}

TEST(SettingsRules, NumbersWrittenAsTheClassicConversionWritesThem) {
  EXPECT_EQ(SingleToText(1200.0f), "1200");
  EXPECT_EQ(SingleToText(-48000.0f), "-48000");
  EXPECT_EQ(SingleToText(0.0f), "0");
  EXPECT_EQ(SingleToText(-0.0f), "0");
  EXPECT_EQ(SingleToText(4995.0f), "4995");
  EXPECT_EQ(SingleToText(1234.5f), "1234.5");
  EXPECT_EQ(SingleToText(1234567.0f), "1234567");
  // Seven significant digits are kept: 1234567 still fits plainly, 12345678 is rounded and takes
  // an exponent.
  EXPECT_EQ(SingleToText(12345678.0f), "1.234568E+07");
  EXPECT_EQ(SingleToText(0.00001f), "1E-05");
  // What is written reads back as the same number.
  for (float value : {0.0f, 15.0f, -96000.0f, 7875.0f, 1234.5f})
    EXPECT_EQ(TextToSingle(SingleToText(value)), value);
}

TEST(SettingsRules, TruthTextsReadInAnyLetterCaseAndAsNumbers) {
  EXPECT_TRUE(TextToTruth("True"));
  EXPECT_TRUE(TextToTruth("TRUE"));
  EXPECT_FALSE(TextToTruth("false"));
  EXPECT_FALSE(TextToTruth("0"));
  EXPECT_TRUE(TextToTruth("-1"));
  // A number other than zero is true, fractions included.
  EXPECT_TRUE(TextToTruth("2.5"));
  for (const char* text : {"yes", "on", "", "Truee"}) {
    try {
      TextToTruth(QString::fromLatin1(text));
      ADD_FAILURE() << '"' << text << "\" read as a truth value";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.Number(), 13) << text;
    }
  }
}

}  // namespace
