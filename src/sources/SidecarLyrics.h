#pragma once
#include "sources/MusicLyricsText.h"

#include <optional>

// The lyrics file beside a local music file: the same name with ".lrc", else
// with ".txt", decoded as the lyrics files are. One that is not a regular
// file, cannot be read, or holds more than kLargestMusicLyricsBytes is passed
// over.
std::optional<MusicLyrics> ReadSidecarLyrics(const QString& musicPath);
