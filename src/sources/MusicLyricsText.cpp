/*
 * Sorts a found text into plain or synced lyrics and makes either kind ready to show.
 */
#include "sources/MusicLyricsText.h"

#include "core/LineEnds.h"
#include "store/LrcText.h"

#include <QStringList>

namespace {
using namespace Qt::Literals::StringLiterals;

QString SungLines(const QString& synced) {
  QStringList lines;
  for (const LrcLine& line : ParseLrcText(synced).lines) lines.append(line.text);
  return lines.join("\r\n"_L1);
}

}  // namespace

std::optional<MusicLyrics> MusicLyricsOfText(MusicLyrics::Origin origin,
                                             const QString& text,
                                             const QString& source) {
  // The limit counts UTF-8 bytes, which can be more than the string's own length.
  if (text.trimmed().isEmpty() || text.toUtf8().size() > kLargestMusicLyricsBytes) return std::nullopt;
  MusicLyrics lyrics{origin, {}, {}, source};
  // A single timed line makes the whole text synced, and it is stored unchanged, stamps included.
  if (ParseLrcText(text).lines.empty())
    lyrics.plain = text;
  else
    lyrics.synced = text;
  return lyrics;
}

QString MusicLyricsViewText(const MusicLyrics& lyrics) {
  const QString text = lyrics.plain.trimmed().isEmpty() ? SungLines(lyrics.synced) : lyrics.plain;
  return WithCrLfLineEnds(text);
}
