#pragma once
#include "sources/MusicLyricsText.h"

#include <QByteArray>
#include <optional>

// The lyrics in the tags of the music file at `path`, which is only read:
// ID3v2 USLT and SYLT (with its times in milliseconds), Vorbis comments'
// LYRICS and UNSYNCEDLYRICS (FLAC, Ogg), MP4 ©lyr and APE Lyrics. A file of
// a type it does not say by its name is read as its content shows. nullopt
// when the tags hold none, or the file is not a regular file or no music
// TagLib knows; a text over kLargestMusicLyricsBytes is passed over.
std::optional<MusicLyrics> ReadTagLyrics(const QString& path);

// The same for music held in memory, of the type its content shows.
std::optional<MusicLyrics> TagLyricsInBytes(const QByteArray& bytes);
