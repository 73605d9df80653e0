#pragma once
// Text as code points. QString holds UTF-16 units: a surrogate pair is one
// code point, and an unpaired surrogate stands for itself.
#include <QChar>
#include <QStringView>

// Calls visit(codePoint, position, length) for each code point of `text` in
// order; `length` is 2 for a surrogate pair, else 1.
template <typename Visit>
void ForEachCodePoint(QStringView text, Visit&& visit) {
  for (qsizetype i = 0; i < text.size();) {
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const char32_t codePoint =
        pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
    const qsizetype length = pair ? 2 : 1;
    visit(codePoint, i, length);
    i += length;
  }
}
