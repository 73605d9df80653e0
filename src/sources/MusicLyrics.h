#pragma once
// The lyrics that the music already holds, asked before any service on the
// web: they need no network, and they are the very song's.
#include "sources/MusicLyricsText.h"

#include <optional>

// In this order: the text that the player publishes with its track
// (xesam:asText), a lyrics file beside the music file, and the music file's
// own tags; the files only when `musicUrl` is a file:// address. nullopt
// when none holds lyrics.
std::optional<MusicLyrics> FindMusicLyrics(const QString& playerText, const QString& musicUrl);
