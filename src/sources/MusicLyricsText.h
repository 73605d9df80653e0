#pragma once
// Lyrics as the music holds them: a plain text, an LRC text with time stamps,
// or both, and where they were found.
#include <QString>
#include <QtGlobal>
#include <optional>

// More than this is no song's lyrics: such a text, or a file that holds one,
// is passed over.
inline constexpr qsizetype kLargestMusicLyricsBytes = qsizetype(4) * 1024 * 1024;

struct MusicLyrics {
  enum class Origin {
    Player,   // the text the player publishes with its track
    Sidecar,  // a file beside the music file
    Tags,     // the music file's own tags
  };
  Origin origin = Origin::Player;
  QString plain;   // "" when only synced lyrics were found
  QString synced;  // LRC text with time stamps; "" when none
  QString source;  // the file they were read from; "" for the player's
};

// A found text as lyrics: synced when the LRC reader finds timed lines in it,
// else plain. nullopt when it holds nothing but white space, or more than
// kLargestMusicLyricsBytes in UTF-8.
std::optional<MusicLyrics> MusicLyricsOfText(MusicLyrics::Origin origin,
                                             const QString& text,
                                             const QString& source = {});

// The text the lyrics view shows: the plain lyrics, else the synced ones'
// lines in the order they are sung; CR LF line ends, and none at the close.
QString MusicLyricsViewText(const MusicLyrics& lyrics);
