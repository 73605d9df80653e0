#pragma once
// How the settings' texts are read and written: truth words, geometry numbers
// in twips and the defaults that replace unusable geometry.

#include "store/SettingKeys.h"

#include <QLatin1StringView>
#include <QString>

inline QString TruthText(bool value) { return value ? QString(kTrue) : QString(kFalse); }

enum class GeometryKey { Top, Left, Width, Height };
QLatin1StringView GeometryKeyName(GeometryKey key);

// The stored geometry text, or the key's fallback when it compares below "0"
// as text, case-sensitively (every negative number, a leading space, the empty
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
