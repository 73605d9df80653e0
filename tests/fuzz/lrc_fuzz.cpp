// .lrc files, whatever they hold: reading them and asking for the current
// line never fail, the lines stay in time order, and setting the offset
// moves the lines by it and by nothing else.
#include "FuzzInput.h"
#include "store/LrcOffsetTag.h"
#include "store/LrcText.h"

#include <cstdlib>
#include <limits>

namespace {
void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckTimeline(const LrcTimeline& timeline) {
  for (std::size_t i = 0; i < timeline.lines.size(); ++i) {
    if (i == 0) Check(timeline.lines[i].timed);
    if (i > 0) Check(timeline.lines[i - 1].ms <= timeline.lines[i].ms);
    if (!timeline.lines[i].timed) Check(timeline.lines[i - 1].ms == timeline.lines[i].ms);
  }
  for (const LrcLine& line : timeline.lines) {
    constexpr qint64 kEnd = std::numeric_limits<qint64>::max();
    for (const qint64 at : {line.ms - 1, line.ms, line.ms == kEnd ? kEnd : line.ms + 1}) {
      const LrcCurrentLines current = CurrentLrcLines(timeline, at);
      for (const std::size_t index : current.indexes)
        Check(timeline.lines[index].timed && timeline.lines[index].ms <= at);
      if (current.nextChangeMs) Check(*current.nextChangeMs > at);
    }
  }
}

// The stamps as written: each timed line's time with the offset taken back out.
std::vector<qint64> Stamps(const LrcTimeline& timeline) {
  std::vector<qint64> stamps;
  for (const LrcLine& line : timeline.lines)
    if (line.timed) stamps.push_back(line.ms + timeline.offsetMs);
  return stamps;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = FuzzBytes(data, size);
  const LrcRead read = ReadLrcBytes(bytes);
  CheckTimeline(read.timeline);
  if (read.outcome != LrcRead::Outcome::Synced) return 0;
  // An offset beyond any song's length may push the times to the clock's ends,
  // where they stop; the stamps are compared below that.
  constexpr qint64 kFar = qint64(1) << 40;
  const qint64 ownOffsetMs = read.timeline.offsetMs;
  for (const qint64 offsetMs : {qint64(0), qint64(-1500), qAbs(ownOffsetMs) < kFar ? ownOffsetMs + 500 : 0}) {
    const LrcRead moved = ReadLrcBytes(WithLrcOffset(bytes, offsetMs));
    Check(moved.outcome == LrcRead::Outcome::Synced);
    Check(moved.timeline.offsetMs == offsetMs);
    if (qAbs(ownOffsetMs) < kFar) Check(Stamps(moved.timeline) == Stamps(read.timeline));
  }
  return 0;
}
