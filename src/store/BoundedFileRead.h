#pragma once
// Local files the program reads are read only when they are regular files and
// within a size bound: a name that is a pipe would block the read for ever,
// one that leads to /dev/zero would never end, and a huge file would take the
// memory and the time of the window with it.

#include <QByteArray>
#include <QString>

#include <variant>

inline constexpr qint64 kMaxSettingsFileBytes = qint64(1) << 20;  // 1 MiB
inline constexpr qint64 kMaxLyricsFileBytes = qint64(16) << 20;   // 16 MiB

struct FileReadRefused {
  enum class Why { Unreadable, NotARegularFile, TooLarge };
  Why why;
  QString reason;  // for people: the system's words, or what was refused
};

// The whole file, unless it cannot be opened, is no regular file (checked on
// the file opened, without waiting for a writer), or holds more than `maxBytes`.
std::variant<QByteArray, FileReadRefused> ReadBoundedRegularFile(const QString& path, qint64 maxBytes);
