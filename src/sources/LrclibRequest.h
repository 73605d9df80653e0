#pragma once
// The addresses of LRCLIB's two lookups for one song.

#include "sources/LrclibTrack.h"

#include <QString>
#include <optional>

// What one lookup asks for. The artist and title, the album and the length go
// with it only when the player reported them for this very song.
struct LrclibQuery {
  QString baseAddress;  // e.g. "https://lrclib.net/api"
  QString songKey;
  QString album;               // "" when not known
  qint64 durationSeconds = 0;  // 0 when not known
  // As the player named them; else the key is split (SplitSongKey).
  std::optional<SongKeyParts> song{};
};

// The key split at its first " - " into artist and title, both trimmed;
// nullopt when the key holds no " - " or one of the two parts is empty.
std::optional<SongKeyParts> SplitSongKey(const QString& songKey);

// Seconds from a player's length in microseconds, rounded; 0 (not sent) when
// the length is not within the 1 to 3600 seconds that the database takes.
qint64 LrclibDurationSeconds(qint64 lengthMicroseconds);

// {base}/get?artist_name=A&track_name=T[&album_name=L][&duration=S]
QString LrclibGetAddress(const LrclibQuery& query, const SongKeyParts& song);
// {base}/search?track_name=T&artist_name=A
QString LrclibSearchAddress(const LrclibQuery& query, const SongKeyParts& song);
// {base}/search?q=KEY, for a key that names no artist apart.
QString LrclibTextSearchAddress(const LrclibQuery& query);
