/*
 * Keeps a lyrics view in step with a player's clock: finds the current lines, highlights them,
 * glides to them and sleeps until the next change. ShowLines does this work; the one-shot timer,
 * the clock's Moved signal, Update and MoveLyrics all lead to it. It also sets shown_, which gates
 * typing, offset moves and seek clicks until its next run. Scrolling by hand is recorded in
 * synced_, which is consulted before the view is scrolled.
 */
#include "gui/SyncedLyricsFollower.h"

#include "core/MainState.h"
#include "players/PlayerReaders.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTextBlock>
#include <chrono>

namespace {
using namespace Qt::Literals::StringLiterals;
constexpr int kScrollMs = 300;
}  // namespace

SyncedLyricsFollower::SyncedLyricsFollower(QPlainTextEdit& view, MainState& state, const LyricsStore& store)
    : QObject(&view), view_(view), state_(state), store_(store) {
  nextLine_.setSingleShot(true);
  // A coarse timer may be 5% off, which is half a second on a ten-second wait.
  nextLine_.setTimerType(Qt::PreciseTimer);
  connect(&nextLine_, &QTimer::timeout, this, &SyncedLyricsFollower::ShowLines);
  connect(&clock_, &MprisClock::Moved, this, &SyncedLyricsFollower::ShowLines);
  // The glide sets the bar's value directly, which does not emit actionTriggered, so it is not
  // taken for a scroll by hand.
  scroll_ = new QPropertyAnimation(view_.verticalScrollBar(), "value", this);
  scroll_->setDuration(kScrollMs);
  scroll_->setEasingCurve(QEasingCurve::OutCubic);
  // A scroll by hand, by the bar or the wheel, holds the view where the user put it.
  connect(view_.verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
    scroll_->stop();
    OnSyncedViewScrolledByHand(synced_, clock_.NowMs());
  });
  estimatedNote_ = new QLabel(u"timing estimated"_s, &view_);
  estimatedNote_->setObjectName(u"timingEstimated"_s);
  estimatedNote_->setAttribute(Qt::WA_TransparentForMouseEvents);
  estimatedNote_->setForegroundRole(QPalette::PlaceholderText);
  estimatedNote_->hide();
  // Kept as a pointer so that eventFilter can compare against it without calling into a view that
  // is being destroyed.
  viewport_ = view_.viewport();
  viewport_->installEventFilter(this);
}

SyncedLyricsFollower::~SyncedLyricsFollower() = default;

SongPosition SyncedLyricsFollower::Position() const {
  const SongClock& clock = clock_.Clock();
  return {clockSongKey_, clock.Known(),       clock.Running(),
          clock.Rate(),  clock_.PositionMs(), clock.Estimated()};
}

void SyncedLyricsFollower::Update(const QString& playerOwner) {
  const bool found = state_.lastPlayerSong != QLatin1StringView(kWindowNotFound);
  // The song reader takes only a playing player; a paused one keeps its song.
  const bool pausedPlayer = playerOwner.isEmpty() && clock_.Clock().Paused();
  if (!state_.mprisItem.checked) {
    clock_.Follow({});
    clockSongKey_.clear();
  } else if (!pausedPlayer) {
    // Compared before Follow gets the new owner: the former player's song must not be paired with
    // another player's clock. With the same owner and no song found, the old key stays.
    if (playerOwner != clock_.BusName()) clockSongKey_.clear();
    clock_.Follow(playerOwner);
    if (found && !playerOwner.isEmpty()) clockSongKey_ = state_.lastPlayerSong;
  }
  RefreshSyncedLyrics(state_, synced_, store_);
  ShowLines();
}

// Draws nothing itself; the view follows when the clock emits Moved.
void SyncedLyricsFollower::OnTick() { clock_.Read(); }

void SyncedLyricsFollower::OnTyped() {
  if (shown_) OnSyncedViewTyped(synced_);
}

void SyncedLyricsFollower::MoveLyrics(int steps, MessageBox& messages) {
  if (!shown_) return;
  OnLyricsOffsetClicked(state_, synced_, steps, messages);
  // Run at once, so that the highlight and the timer are worked out afresh after the move.
  ShowLines();
}

void SyncedLyricsFollower::ShowLines() {
  // Stopped first, so that no early return leaves a wake-up pending from an older position.
  nextLine_.stop();
  const SongPosition position = Position();
  shown_ = SyncedViewShown(state_, synced_, position);
  UpdateSyncedViewItems(state_, shown_);
  estimatedNote_->setVisible(shown_ && position.estimated);
  if (estimatedNote_->isVisible()) {
    estimatedNote_->adjustSize();
    // The label is a child of the view, not of the viewport, so it stays put while the text
    // scrolls. With a right edge at 399 and a label 90 wide, it starts at x = 305.
    const QRect area = view_.viewport()->geometry();
    estimatedNote_->move(area.right() - estimatedNote_->width() - 4,
                         area.bottom() - estimatedNote_->height() - 2);
  }
  if (!shown_) {
    Highlight({});
    return;
  }
  const LrcCurrentLines current = SyncedCurrentLines(synced_, position);
  const std::vector<int> lines = SyncedViewLines(synced_, current);
  if (lines != highlighted_) {
    Highlight(lines);
    // Asked only when the lines change, so a view held by hand catches up at a later line change,
    // not the moment the hold ends.
    if (!lines.empty() && SyncedViewMayScroll(synced_, clock_.NowMs())) ScrollTo(lines.front());
  }
  // With no delay the timer stays off until something else runs ShowLines.
  if (const std::optional<qint64> delay = DelayToNextLineMs(current, position))
    nextLine_.start(std::chrono::milliseconds(*delay));
}

// The current lines in bold in the palette's highlight colours, which the
// theme makes readable on its own background, light or dark.
void SyncedLyricsFollower::Highlight(const std::vector<int>& lines) {
  if (lines == highlighted_) return;
  highlighted_ = lines;
  QList<QTextEdit::ExtraSelection> selections;
  const QPalette& palette = view_.palette();
  for (const int line : lines) {
    const QTextBlock block = view_.document()->findBlockByNumber(line);
    if (!block.isValid()) continue;
    QTextEdit::ExtraSelection selection;
    selection.cursor = QTextCursor(block);
    selection.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    selection.format.setFontWeight(QFont::Bold);
    selection.format.setBackground(palette.color(QPalette::Highlight));
    selection.format.setForeground(palette.color(QPalette::HighlightedText));
    selections.append(selection);
  }
  // Extra selections colour the lines without touching the document or the user's own selection.
  view_.setExtraSelections(selections);
}

// The line near the middle of the view. The view scrolls by whole lines, so
// the glide goes line by line.
void SyncedLyricsFollower::ScrollTo(int line) {
  const QTextBlock block = view_.document()->findBlockByNumber(line);
  if (!block.isValid()) return;
  const QRect rect = view_.cursorRect(QTextCursor(block));
  const int lineHeight = qMax(1, view_.fontMetrics().lineSpacing());
  QScrollBar* bar = view_.verticalScrollBar();
  // The rectangle is relative to the viewport, so the distance from its middle is added to the
  // present value. With the bar at 10, a line centred at y = 500, a viewport 400 high and lines of
  // 20, the target is 10 + (500 - 200) / 20 = 25.
  const int target =
      qBound(bar->minimum(), bar->value() + (rect.center().y() - view_.viewport()->height() / 2) / lineHeight,
             bar->maximum());
  if (target == bar->value()) return;
  scroll_->stop();
  // A glide cut short goes on from where the bar now stands, without a jump.
  scroll_->setStartValue(bar->value());
  scroll_->setEndValue(target);
  scroll_->start();
}

// Only the viewport's presses and wheel turns are looked at: it also sends
// events while the view around it is being destroyed.
bool SyncedLyricsFollower::eventFilter(QObject* watched, QEvent* event) {
  if (watched != viewport_) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress && shown_) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && mouse->modifiers().testFlag(Qt::ControlModifier)) {
      if (clock_.Clock().CanSeek()) {
        const int line = view_.cursorForPosition(mouse->position().toPoint()).blockNumber();
        if (const std::optional<qint64> target = SeekTargetMs(synced_, line, clock_.PositionMs()))
          clock_.SeekTo(*target);
      }
      // Ctrl+click is swallowed even when the player cannot seek or the line gives no target, so
      // it does not move the text cursor.
      return true;
    }
  }
  if (event->type() == QEvent::Wheel) OnSyncedViewScrolledByHand(synced_, clock_.NowMs());
  return QObject::eventFilter(watched, event);
}
