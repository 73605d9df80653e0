/*
 * Asks the sources in turn and stops at the first with lyrics, so no file is opened when the
 * player's text will do, and tags are read last.
 */
#include "sources/MusicLyrics.h"

#include "sources/SidecarLyrics.h"
#include "sources/TagLyrics.h"

#include <QUrl>

std::optional<MusicLyrics> FindMusicLyrics(const QString& playerText, const QString& musicUrl) {
  if (std::optional<MusicLyrics> lyrics = MusicLyricsOfText(MusicLyrics::Origin::Player, playerText))
    return lyrics;
  const QUrl url(musicUrl);
  if (!url.isLocalFile()) return std::nullopt;
  const QString path = url.toLocalFile();
  if (std::optional<MusicLyrics> lyrics = ReadSidecarLyrics(path)) return lyrics;
  return ReadTagLyrics(path);
}
