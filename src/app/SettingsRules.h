#pragma once
// How the settings' texts are read and written: truth words, geometry numbers
// in twips and the defaults that replace unusable geometry.

#include <QLatin1StringView>
#include <QString>

namespace SettingKey {
inline constexpr QLatin1StringView FirstRun("FirstRun");
inline constexpr QLatin1StringView Top("Top");
inline constexpr QLatin1StringView Left("Left");
inline constexpr QLatin1StringView Width("Width");
inline constexpr QLatin1StringView Height("Height");
inline constexpr QLatin1StringView Player("Player");
inline constexpr QLatin1StringView OnTop("OnTop");
inline constexpr QLatin1StringView Online("Online");
inline constexpr QLatin1StringView Detect("Detect");
inline constexpr QLatin1StringView UseLrclib("UseLrclib");
}  // namespace SettingKey

inline constexpr QLatin1StringView kTrue("True");
inline constexpr QLatin1StringView kFalse("False");

inline QString TruthText(bool value) { return value ? QString(kTrue) : QString(kFalse); }

enum class GeometryKey { Top, Left, Width, Height };
QLatin1StringView GeometryKeyName(GeometryKey key);

// The stored geometry text, or its replacement when it compares below "0" as
// text, case-sensitively (every negative number, a leading space, the empty
// text): "0" for Top and Left, "5000" for Width and Height. Texts beginning
// with a digit or any character above "0" pass unchanged.
QString UsableGeometryText(GeometryKey key, const QString& stored);

// The text as a single-precision number, read as stored settings spell numbers:
// optional spaces around an optionally signed decimal number with an optional
// exponent. Throws RunTimeError 13 (Type mismatch) for any other text and 6
// (Overflow) beyond the single-precision range.
float TextToSingle(const QString& text);

// A single-precision number as stored settings spell it: at most seven significant digits,
// whole numbers without a decimal point, exponent form ("1.5E+07") beyond that.
QString SingleToText(float value);

// A stored setting read as a truth value: "True" and "False" in any letter case,
// or a number (zero is false, any other true). Throws RunTimeError 13 otherwise.
bool TextToTruth(const QString& text);
