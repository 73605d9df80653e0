#pragma once
// A browser never shows or sends half a surrogate pair: it has U+FFFD in its
// place. Qt passes unpaired surrogates through (and writes "?" for one in
// UTF-8), so text from Qt's converters is repaired first.
#include "core/CodePoints.h"

#include <QString>

inline QString WithLoneSurrogatesReplaced(QString text) {
  if (text.isValidUtf16()) return text;
  QChar* units = text.data();  // detached first: written while it is read
  ForEachCodePoint(text, [units](char32_t codePoint, qsizetype at, qsizetype) {
    if (QChar::isSurrogate(codePoint)) units[at] = QChar::ReplacementCharacter;
  });
  return text;
}
