#include "core/ProperCase.h"

#include "core/CodePoints.h"

namespace {
bool IsWordSeparator(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r' || c == U'\0';
}

void AppendCodePoint(QString& text, char32_t c) {
  if (QChar::requiresSurrogates(c)) {
    text.append(QChar(QChar::highSurrogate(c)));
    text.append(QChar(QChar::lowSurrogate(c)));
  } else {
    text.append(QChar(c));
  }
}
}  // namespace

// Works code point by code point with the simple case mappings, so that the
// text keeps its length ("ß" stays "ß"), a letter outside the BMP is cased as
// one letter, and a stray surrogate passes through untouched.
QString ProperCase(const QString& text) {
  QString result;
  result.reserve(text.size());
  bool wordStart = true;
  ForEachCodePoint(text, [&](char32_t c, qsizetype, qsizetype) {
    AppendCodePoint(result, wordStart ? QChar::toUpper(c) : QChar::toLower(c));
    wordStart = IsWordSeparator(c);
  });
  return result;
}
