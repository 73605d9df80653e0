/*
 * Converts settings texts to values and back. One grammar check, IsDecimalNumber, guards both
 * TextToSingle and TextToTruth, so words that Qt would parse as numbers, such as "inf" or "nan",
 * count as type mismatches; Qt then works out the value.
 */
#include "app/SettingsRules.h"

#include "app/RunTimeError.h"

#include <cmath>
#include <limits>

namespace {

const Setting& GeometrySetting(GeometryKey key) {
  switch (key) {
    case GeometryKey::Top:
      return Settings::Top;
    case GeometryKey::Left:
      return Settings::Left;
    case GeometryKey::Width:
      return Settings::Width;
    case GeometryKey::Height:
      break;
  }
  return Settings::Height;
}

}  // namespace

QLatin1StringView GeometryKeyName(GeometryKey key) { return GeometrySetting(key).key; }

// For Left, "-15" gives "0", because '-' sorts below '0'; "abc" sorts above it and passes, and
// TextToSingle would then throw.
QString UsableGeometryText(GeometryKey key, const QString& stored) {
  // QString's comparison is by UTF-16 code unit, case-sensitive: the text order.
  if (stored.isEmpty() || stored < QLatin1StringView("0")) return GeometrySetting(key).fallback;
  return stored;
}

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Accepts [spaces][sign]digits[.digits][(E|e)[sign]digits][spaces], with at
// least one digit before the exponent.
bool IsDecimalNumber(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto skipSpaces = [&] {
    while (i < n && text[i] == u' ') ++i;
  };
  auto digits = [&] {
    const qsizetype start = i;
    while (i < n && IsDigit(text[i])) ++i;
    return i - start;
  };
  skipSpaces();
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
  // Digits on either side of the point are enough: "5." and ".5" each count 1 and pass, while "."
  // counts 0 and fails.
  qsizetype mantissa = digits();
  if (i < n && text[i] == u'.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < n && (text[i] == u'E' || text[i] == u'e')) {
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    if (digits() == 0) return false;
  }
  skipSpaces();
  // Anything left over fails: "12 3" stops at index 3 of 4.
  return i == n;
}

}  // namespace

float TextToSingle(const QString& text) {
  if (!IsDecimalNumber(text)) throw RunTimeError::TypeMismatch();
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  // The range is tested before narrowing: "1E+39" is a finite double but lies above the largest
  // float, about 3.4E+38.
  if (!ok || !std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
    throw RunTimeError::Overflow();
  return float(value);
}

QString SingleToText(float value) {
  if (value == 0.0f) return QStringLiteral("0");  // never "-0"
  // Seven digits hide the noise of widening: 0.1f gives "0.1", and 15000000 gives "1.5e+07", whose
  // e is then raised.
  QString text = QString::number(double(value), 'g', 7);
  text.replace(u'e', u'E');
  return text;
}

bool TextToTruth(const QString& text) {
  if (text.compare(kTrue, Qt::CaseInsensitive) == 0) return true;
  if (text.compare(kFalse, Qt::CaseInsensitive) == 0) return false;
  if (!IsDecimalNumber(text)) throw RunTimeError::TypeMismatch();
  return text.trimmed().toDouble() != 0.0;
}
