#pragma once
// Music files for tests: a short tone that sox makes in the format its name
// says, with tags written by TagLib, lyrics among them.
#include <QString>
#include <utility>
#include <vector>

enum class LyricsTag {
  VorbisLyrics,    // LYRICS in the Vorbis comment (FLAC, Ogg)
  VorbisUnsynced,  // UNSYNCEDLYRICS in the Vorbis comment
  Uslt,            // ID3v2 USLT (MP3)
  Sylt,            // ID3v2 SYLT with times in milliseconds (MP3): entries "MS TEXT", one a line
  Ape,             // APE Lyrics (WavPack)
};

// A two-second tone at `path` tagged with the artist and the title; false when
// sox or TagLib failed.
bool MakeMusic(const QString& path, const QString& artist, const QString& title);

// Adds lyrics to the file's tags; for Sylt, `text` holds "MS TEXT" lines, a
// "|" in TEXT standing for a line break inside the entry.
bool AddLyricsTag(const QString& path, LyricsTag tag, const QString& text);
