#pragma once
// Whether a song's .lrc still holds the lyrics its .mll shows: once the user
// saves edited lyrics, or a later result replaces them, the timings belong to
// other words and are not used.
#include "store/LrcTimeline.h"

#include <QString>
#include <optional>

// The .lrc's stamped texts in file order, empty ones left out, are the .mll's
// non-empty lines, each trimmed.
bool SyncedLyricsMatch(const LrcTimeline& timeline, const QString& lyricsText);

// The timeline of the .lrc beside the lyrics file at `lyricsFilePath`, when it
// is synced and matches `lyricsText`; nullopt otherwise.
std::optional<LrcTimeline> ReadMatchingSyncedLyrics(const QString& lyricsFilePath, const QString& lyricsText);
