/*
 * Walks the stamped texts and the lyrics' lines side by side, passing over empty ones on both
 * sides, and hands out the timeline only when the two run equal to the end.
 */
#include "store/SyncedLyricsMatch.h"

#include "store/LrcText.h"
#include "store/SyncedLyricsFile.h"

#include <QStringTokenizer>

bool SyncedLyricsMatch(const LrcTimeline& timeline, const QString& lyricsText) {
  auto sung = timeline.stampedTexts.begin();
  const auto skipEmpty = [&] {
    while (sung != timeline.stampedTexts.end() && sung->isEmpty()) ++sung;
  };
  for (const QStringView line : QStringTokenizer(lyricsText, u'\n')) {
    // Trimming also takes off the CR that a CR LF line end leaves after the split at LF.
    const QStringView shown = line.trimmed();
    if (shown.isEmpty()) continue;
    skipEmpty();
    if (sung == timeline.stampedTexts.end() || *sung != shown) return false;
    ++sung;
  }
  // Empty texts at the end are no mismatch; a text with words left over is.
  skipEmpty();
  return sung == timeline.stampedTexts.end();
}

std::optional<LrcTimeline> ReadMatchingSyncedLyrics(const QString& lyricsFilePath,
                                                    const QString& lyricsText) {
  LrcRead read = ReadLrcFile(SyncedLyricsFilePath(lyricsFilePath));
  if (read.outcome != LrcRead::Outcome::Synced || !SyncedLyricsMatch(read.timeline, lyricsText))
    return std::nullopt;
  return std::move(read.timeline);
}
