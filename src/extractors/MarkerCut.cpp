/*
 * Searches text for markers by plain comparison at each position and cuts out what lies between
 * two of them. Positions are 1-based so that 0 can mean "not found".
 */
#include "extractors/MarkerCut.h"

#include "core/Ascii.h"

namespace {
// The caller must make sure that the whole marker fits at this index; there is no bounds check
// here.
bool MatchesAt(QStringView text, qsizetype at, QLatin1StringView marker) {
  for (qsizetype k = 0; k < marker.size(); ++k)
    if (ascii::ToLower(text[at + k].unicode()) != ascii::ToLower(char16_t(marker[k].unicode()))) return false;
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
  // The tail goes first, because removing the front would shift `end`. With "ab<X>lyr<Y>", start
  // "<X>" and offset 3, cutStart is 6 and end is 9: truncating to 8 and removing 5 leaves "lyr".
  text.truncate(end - 1);
  text.remove(0, cutStart - 1);
  return true;
}
