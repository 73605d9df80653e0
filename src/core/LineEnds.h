#pragma once
// Text as the lyrics files hold it: every line end (LF, CR LF or a lone CR) as
// CR LF, and no line end after the last line.
#include <QString>

inline QString WithCrLfLineEnds(QString text) {
  text.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
  text.replace(u'\r', u'\n');
  while (text.endsWith(u'\n')) text.chop(1);
  text.replace(QLatin1StringView("\n"), QLatin1StringView("\r\n"));
  return text;
}
