/*
 * Ties a song's timed lyrics to the text on screen and works out from the player's position which
 * lines stand out, where a click seeks to and how long to wait. RefreshSyncedLyrics fills the
 * SyncedView that the other functions read, so it has to run after a change of song or text.
 * SyncedCurrentLines turns a position into timeline indexes, and SyncedViewLines turns those into
 * view lines; SeekTargetMs goes the other way. Both directions rely on viewLineOfStamped, which is
 * rebuilt whenever the timeline is read.
 */
#include "app/SyncedView.h"

#include "app/SettingsRules.h"
#include "core/MainState.h"
#include "core/MessageBox.h"
#include "store/LyricsStore.h"
#include "store/SettingKeys.h"
#include "store/SettingsStore.h"
#include "store/SyncedLyricsFile.h"
#include "store/SyncedLyricsMatch.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// The timeline matches the text, so its non-empty stamped texts are the
// text's non-empty lines, one for one and in order.
void MapViewLines(SyncedView& view, const QString& text) {
  view.viewLineOfStamped.clear();
  if (!view.timeline) return;
  const QStringList lines = QString(text).remove(u'\r').split(u'\n');
  int line = 0;
  for (const QString& sung : view.timeline->stampedTexts) {
    if (sung.isEmpty()) {
      view.viewLineOfStamped.push_back(-1);
      continue;
    }
    while (line < lines.size() && lines[line].trimmed().isEmpty()) ++line;
    // Blank view lines are passed over: view lines "A", "", "B" with stamped texts "A", "", "B"
    // give 0, -1, 2.
    view.viewLineOfStamped.push_back(line++);
  }
}
}  // namespace

void RefreshSyncedLyrics(const MainState& state, SyncedView& view, const LyricsStore& store) {
  if (view.songKey == state.currentSongKey && view.checkedText == state.lyricsView.text) return;
  // A new text for the same song keeps the typed mark and the scroll hold.
  if (view.songKey != state.currentSongKey) {
    view.leftByTyping = false;
    view.scrollHeldUntilMs = 0;
  }
  view.songKey = state.currentSongKey;
  // Noted before the lookup, so a song without a file or a match is not looked up again until song
  // or text changes.
  view.checkedText = state.lyricsView.text;
  view.timeline.reset();
  view.viewLineOfStamped.clear();
  view.lyricsFilePath.clear();
  if (state.currentSongKey.isEmpty()) return;
  const std::optional<QString> path = store.FindLyricsFile(state.currentSongKey);
  if (!path) return;
  view.lyricsFilePath = *path;
  view.timeline = ReadMatchingSyncedLyrics(*path, state.lyricsView.text);
  MapViewLines(view, state.lyricsView.text);
}

// Song and text are compared again here, so a timeline not yet refreshed after a change is not
// shown.
bool SyncedViewShown(const MainState& state, const SyncedView& view, const SongPosition& position) {
  return state.syncedLyricsItem.checked && state.mprisItem.checked && position.known && view.timeline &&
         !view.leftByTyping && view.songKey == state.currentSongKey &&
         view.checkedText == state.lyricsView.text && position.songKey == state.currentSongKey;
}

void UpdateSyncedViewItems(MainState& state, bool shown) {
  state.lyricsEarlierItem.enabled = shown;
  state.lyricsLaterItem.enabled = shown;
}

LrcCurrentLines SyncedCurrentLines(const SyncedView& view, const SongPosition& position) {
  if (!view.timeline) return {};
  return CurrentLrcLines(*view.timeline, position.positionMs);
}

// `current` must come from this view's present timeline; without a timeline it is empty and the
// loop does not run.
std::vector<int> SyncedViewLines(const SyncedView& view, const LrcCurrentLines& current) {
  std::vector<int> lines;
  for (const std::size_t index : current.indexes) {
    const std::size_t stamped = view.timeline->lines[index].stamped;
    if (stamped < view.viewLineOfStamped.size() && view.viewLineOfStamped[stamped] >= 0)
      lines.push_back(view.viewLineOfStamped[stamped]);
  }
  return lines;
}

std::optional<qint64> SeekTargetMs(const SyncedView& view, int viewLine, qint64 positionMs) {
  if (!view.timeline) return std::nullopt;
  std::optional<qint64> target;
  for (const LrcLine& line : view.timeline->lines) {
    if (!line.timed || line.stamped >= view.viewLineOfStamped.size() ||
        view.viewLineOfStamped[line.stamped] != viewLine)
      continue;
    // For a line sung at 10000 and 50000 ms, position 35000 picks 50000 (15000 away against
    // 25000); on a tie the entry found first stays.
    if (!target || std::abs(line.ms - positionMs) < std::abs(*target - positionMs)) target = line.ms;
  }
  if (target) target = std::max<qint64>(*target, 0);
  return target;
}

std::optional<qint64> DelayToNextLineMs(const LrcCurrentLines& current, const SongPosition& position) {
  if (!current.nextChangeMs || !position.running || !(position.rate > 0)) return std::nullopt;
  const qint64 aheadMs = *current.nextChangeMs - position.positionMs;
  if (aheadMs <= 0) return 0;
  // Rounded up so that the wait does not end before the change: 1000 ms ahead at rate 1.5 gives
  // 667.
  return qint64(std::ceil(double(aheadMs) / position.rate));
}

void OnSyncedViewTyped(SyncedView& view) { view.leftByTyping = true; }

void OnSyncedViewScrolledByHand(SyncedView& view, qint64 nowMs) {
  view.scrollHeldUntilMs = nowMs + SyncedView::kScrollHoldOffMs;
}

bool SyncedViewMayScroll(const SyncedView& view, qint64 nowMs) { return nowMs >= view.scrollHeldUntilMs; }

void OnSyncedLyricsClicked(MainState& state, SettingsStore& settings) {
  state.syncedLyricsItem.checked = !state.syncedLyricsItem.checked;
  settings.SaveSetting(Settings::SyncedLyrics.key, TruthText(state.syncedLyricsItem.checked));
}

void OnLyricsOffsetClicked(MainState& state, SyncedView& view, int steps, MessageBox& messages) {
  if (!view.timeline || view.lyricsFilePath.isEmpty()) return;
  qint64 offsetMs = 0;
  // A sum that overflows leaves the file and the timeline as they are.
  if (qAddOverflow(view.timeline->offsetMs, steps * SyncedView::kOffsetStepMs, &offsetMs)) return;
  if (const std::optional<StoreFailure> failure = WriteSyncedLyricsOffset(view.lyricsFilePath, offsetMs)) {
    messages.Show(StoreFailureMessage(*failure));
    return;
  }
  view.timeline = ReadMatchingSyncedLyrics(view.lyricsFilePath, state.lyricsView.text);
  MapViewLines(view, state.lyricsView.text);
}
