#pragma once
// A song's time-synced lyrics, in LRC form, beside its lyrics file: the same
// name with ".lrc" in place of ".mll", so that players which show synced
// lyrics find them by the song's name.

#include "store/StoreFailure.h"

#include <QString>
#include <optional>

// The .lrc path beside the lyrics file at `lyricsFilePath` (a ".mll" path).
QString SyncedLyricsFilePath(const QString& lyricsFilePath);

// Writes `lrcText` in UTF-8 with CR LF line ends and one CR LF at its close,
// as the lyrics file is written (see WholeFileWriter).
std::optional<StoreFailure> WriteSyncedLyrics(const QString& lyricsFilePath, const QString& lrcText);

// Sets the [offset:] of the .lrc beside the lyrics file, every other byte of
// it kept, and puts the new file in place of the old one once complete.
std::optional<StoreFailure> WriteSyncedLyricsOffset(const QString& lyricsFilePath, qint64 offsetMs);
