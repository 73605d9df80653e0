#pragma once
// The synced view's decisions: when the lyrics view follows the song line by
// line, which lines stand out, when the next one comes, when the view may
// scroll by itself, and the per-song timing. Plain state; the window shows it
// and feeds it the player's clock.
#include "store/LrcTimeline.h"

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <optional>
#include <vector>

struct MainState;
class LyricsStore;
class MessageBox;
class SettingsStore;

// What the player's clock says at one moment.
struct SongPosition {
  QString songKey;     // the song the player plays, as its poll read it last
  bool known = false;  // an MPRIS player that gives a position
  bool running = false;
  double rate = 1.0;
  qint64 positionMs = 0;
  bool estimated = false;  // the player's own position is not believed
};

struct SyncedView {
  // After a scroll by hand the view does not scroll by itself for this long.
  static constexpr qint64 kScrollHoldOffMs = 4000;
  // How far one "Lyrics earlier" or "Lyrics later" moves the lines.
  static constexpr qint64 kOffsetStepMs = 500;

  // The song and the view text that `timeline` was checked against.
  QString songKey;
  QString checkedText;
  QString lyricsFilePath;               // the song's .mll; "" when not stored
  std::optional<LrcTimeline> timeline;  // its .lrc, when it matches the view text
  // For each of the timeline's stampedTexts, the line of the view text that
  // shows it; -1 for an empty one (a pause), which no line shows.
  std::vector<int> viewLineOfStamped;
  bool leftByTyping = false;  // typed into: the plain view for this song
  qint64 scrollHeldUntilMs = 0;
};

// Loads the current song's .lrc when the song or the view text has changed
// since the last check.
void RefreshSyncedLyrics(const MainState& state, SyncedView& view, const LyricsStore& store);

// Whether the view follows the song now: "Synced lyrics" on, the MPRIS player
// giving a position of the song on screen, whose .lrc matches the view text,
// and not typed into.
bool SyncedViewShown(const MainState& state, const SyncedView& view, const SongPosition& position);

// Sets the menu items that only the synced view enables.
void UpdateSyncedViewItems(MainState& state, bool shown);

// The lines that stand out at the position, and when the next one comes.
LrcCurrentLines SyncedCurrentLines(const SyncedView& view, const SongPosition& position);

// The lines of the view text that show the current lines.
std::vector<int> SyncedViewLines(const SyncedView& view, const LrcCurrentLines& current);

// Where a Ctrl+click on view line `viewLine` seeks to: the time of the line it
// shows, of the times it is sung the one nearest the position; nullopt for a
// line that shows no sung line.
std::optional<qint64> SeekTargetMs(const SyncedView& view, int viewLine, qint64 positionMs);

// How long until the next line comes, for the view's one single-shot timer;
// nullopt while the song stands still or after its last line.
std::optional<qint64> DelayToNextLineMs(const LrcCurrentLines& current, const SongPosition& position);

// Typing into the view: the plain, editable view for the rest of this song.
void OnSyncedViewTyped(SyncedView& view);

// A scroll by hand at `nowMs` (monotonic), and whether the view may keep the
// current line in the middle by itself at `nowMs`.
void OnSyncedViewScrolledByHand(SyncedView& view, qint64 nowMs);
bool SyncedViewMayScroll(const SyncedView& view, qint64 nowMs);

// "Synced lyrics": flips the mark and writes "SyncedLyrics".
void OnSyncedLyricsClicked(MainState& state, SettingsStore& settings);

// "Lyrics earlier (0.5 s)" (+1) and "Lyrics later (0.5 s)" (-1): the song's
// [offset:] moved by one step, written into its .lrc, and the timeline read
// again. A failure to write is shown and changes nothing.
void OnLyricsOffsetClicked(MainState& state, SyncedView& view, int steps, MessageBox& messages);
