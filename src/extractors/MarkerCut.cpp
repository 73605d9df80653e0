#include "extractors/MarkerCut.h"

namespace {
constexpr char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; }

bool MatchesAt(QStringView text, qsizetype at, QLatin1StringView marker) {
  for (qsizetype k = 0; k < marker.size(); ++k)
    if (AsciiLower(text[at + k].unicode()) != AsciiLower(marker[k].unicode())) return false;
  return true;
}
}  // namespace

qsizetype FindMarker(QStringView text, QLatin1StringView marker, qsizetype from) {
  Q_ASSERT(from >= 1);
  for (qsizetype at = from - 1; at + marker.size() <= text.size(); ++at)
    if (MatchesAt(text, at, marker)) return at + 1;
  return 0;
}

bool CutBetweenMarkers(QString& text, const CutRule& rule) {
  const qsizetype cutStart = FindMarker(text, rule.start) + rule.offset;
  const qsizetype end = FindMarker(text, rule.end, cutStart);
  if (end == 0) return false;
  text.truncate(end - 1);
  text.remove(0, cutStart - 1);
  return true;
}
