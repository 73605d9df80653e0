#include "extractors/LyricsTextCleanup.h"

// The five replacements are made literally, one after the other, rather than
// as a direct trim of the CR LF pairs: the marker that protects the spaces is
// not escaped, so text that already holds "^-^", or "^-" before a space, comes
// out changed. The lyrics files in the store were tidied by these very steps,
// and lyrics found again must come out as those files hold them.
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
