#pragma once
// A song's synced lyrics as a timeline: the lines in the order they are sung,
// and which of them are current at a moment of the song.

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <optional>
#include <vector>

struct LrcLine {
  qint64 ms = 0;  // when it becomes current, the file's offset applied; may be below zero
  QString text;   // "" for a pause
  // False for a line without a stamp of its own: it is shown after the line
  // before it (and carries that line's time), but is never current.
  bool timed = true;
  // The line of the file it comes from, as an index into stampedTexts.
  std::size_t stamped = 0;
};

struct LrcTimeline {
  std::vector<LrcLine> lines;  // by time; lines of one time in file order
  qint64 offsetMs = 0;         // the file's [offset:]: lines come this much sooner
  // The text of each stamped line of the file once, in file order, however
  // many stamps it has: what the song's plain lyrics are checked against.
  std::vector<QString> stampedTexts;
};

struct LrcCurrentLines {
  std::vector<std::size_t> indexes;    // into the timeline's lines; none before the first line
  std::optional<qint64> nextChangeMs;  // when the next line comes; none after the last
};

// The lines current at `atMs`: every timed line of the latest time not after it.
LrcCurrentLines CurrentLrcLines(const LrcTimeline& timeline, qint64 atMs);

// A time as "MM:SS.mmm", with two digits of minutes at least; a time below
// zero reads as 00:00.000.
QString LrcClockText(qint64 ms);
