#pragma once
// LRCLIB's answers as data, and the rule for which of them are this song's
// lyrics. Every answer is read defensively: JSON of another shape, or not JSON
// at all, is an answer without a track, never a failure of the program.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct LrclibTrack {
  QString trackName;
  QString artistName;
  QString albumName;
  double duration = 0;  // seconds
  bool instrumental = false;
  QString plainLyrics;   // "" when the database has none
  QString syncedLyrics;  // LRC text with [mm:ss.xx] stamps, "" when none
};

// The artist and the title that a song key names.
struct SongKeyParts {
  QString artist;
  QString title;
};

// One track object (the answer of /get); nullopt when `json` is not one.
std::optional<LrclibTrack> ParseLrclibTrack(const QByteArray& json);
// An array of track objects (the answer of /search); nullopt when `json` is
// not an array. Elements that are not track objects are left out.
std::optional<QList<LrclibTrack>> ParseLrclibTrackList(const QByteArray& json);

// True when the track gives something to show: it is instrumental, or its
// plain lyrics, or its synced ones without their time stamps, hold text.
bool HasLyrics(const LrclibTrack& track);

// Names compared as people read them: Unicode case folding, white space
// trimmed and collapsed.
QString FoldedName(const QString& name);

// The first track that names our artist and our title (both, as FoldedName
// compares them) and has lyrics; a title alone is not enough.
std::optional<LrclibTrack> FirstMatchingTrack(const QList<LrclibTrack>& tracks, const SongKeyParts& song);
// For a key that names no artist apart: the first track with lyrics whose
// artist and title, joined by a space, read as the whole key.
std::optional<LrclibTrack> FirstTrackNamedBy(const QList<LrclibTrack>& tracks, const QString& songKey);

// The text the lyrics view shows for the track: "[Instrumental]" for an
// instrumental, else the plain lyrics (or the synced ones without their time
// stamps when the plain ones are missing), with CR LF line ends and no line
// ends at the close.
QString LrclibViewText(const LrclibTrack& track);
