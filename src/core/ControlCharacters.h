#pragma once
// Control characters in text from outside (a page's numeric references,
// LRCLIB's JSON escapes) are commands to a terminal, not lyrics: ESC and CSI
// start escape sequences that retitle or clear it, BEL rings. Of them only the
// tab and the line ends are text.
#include <QChar>
#include <QString>

// U+0000-U+001F and U+007F-U+009F, except tab, LF and CR.
constexpr bool IsControlCharacter(char16_t unit) {
  if (unit == u'\t' || unit == u'\n' || unit == u'\r') return false;
  return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f);
}

// The text with every control character left out: found lyrics are shown and
// stored only so.
inline QString WithoutControlCharacters(QString text) {
  text.removeIf([](QChar unit) { return IsControlCharacter(unit.unicode()); });
  return text;
}
