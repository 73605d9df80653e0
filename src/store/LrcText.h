#pragma once
// Reading a .lrc file: its time stamps, tags and lines, into a timeline.

#include "store/LrcTimeline.h"

#include <QByteArray>
#include <QString>

// Larger files are refused unread: no song's lyrics come near it.
inline constexpr qsizetype kMaxLrcFileBytes = qsizetype(4) * 1024 * 1024;

// The timeline of LRC text: lines with stamps, in time order, with a line
// without a stamp after the one before it, and tags and blank lines left out.
// No timed line at all when the text holds no stamp.
LrcTimeline ParseLrcText(const QString& text);

struct LrcRead {
  enum class Outcome { Synced, NotSynced, TooLarge, Unreadable };
  Outcome outcome = Outcome::NotSynced;
  LrcTimeline timeline;  // Synced only
  QString reason;        // Unreadable: the system's account
};

// A file's bytes, decoded as the lyrics files are.
LrcRead ReadLrcBytes(const QByteArray& bytes);
// The file at `path`, of which no more than one byte past the limit is read.
LrcRead ReadLrcFile(const QString& path);
