#include "store/LrcTimeline.h"

#include <algorithm>

LrcCurrentLines CurrentLrcLines(const LrcTimeline& timeline, qint64 atMs) {
  const std::vector<LrcLine>& lines = timeline.lines;
  // A line without a stamp carries the time of the line it follows, so the
  // lines stay in time order and the first line after `atMs` is a timed one.
  const auto after = std::upper_bound(lines.begin(), lines.end(), atMs,
                                      [](qint64 at, const LrcLine& line) { return at < line.ms; });
  LrcCurrentLines current;
  if (after != lines.end()) current.nextChangeMs = after->ms;
  if (after == lines.begin()) return current;
  const qint64 currentMs = std::prev(after)->ms;
  auto first = after;
  while (first != lines.begin() && std::prev(first)->ms == currentMs) --first;
  for (auto line = first; line != after; ++line)
    if (line->timed) current.indexes.push_back(std::size_t(line - lines.begin()));
  return current;
}

QString LrcClockText(qint64 ms) {
  ms = std::max<qint64>(ms, 0);
  return QStringLiteral("%1:%2.%3")
      .arg(ms / 60000, 2, 10, QLatin1Char('0'))
      .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
      .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}
