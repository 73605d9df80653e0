#include "extractors/LyricsTextCleanup.h"

// The five replacements are kept literally, one after the other, rather than
// as a direct trim of the CR LF pairs: the marker that protects the spaces is
// not escaped, so text that already holds "^-^", or "^-" before a space, comes
// out changed, and stored lyrics have always been tidied that way.
void CleanLyricsText(QString& text) {
  const QLatin1StringView space(" ");
  const QLatin1StringView spaceMarker("^-^");
  const QLatin1StringView lineEnd("\r\n");

  text.replace(space, spaceMarker);
  text.replace(lineEnd, space);

  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first] == u' ') ++first;
  while (last > first && text[last - 1] == u' ') --last;
  text.truncate(last);
  text.remove(0, first);

  text.replace(space, lineEnd);
  text.replace(spaceMarker, space);
}
