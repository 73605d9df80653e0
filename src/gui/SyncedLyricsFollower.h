#pragma once
// The synced view on the lyrics view: the player's clock, the current lines
// highlighted and kept near the middle, one single-shot timer to the next
// line, Ctrl+click to seek, and the note when the timing is estimated. What
// it shows is decided by app/SyncedView; this class only shows it.
#include "app/SyncedView.h"
#include "players/MprisClock.h"

#include <QObject>
#include <QTimer>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPropertyAnimation;
class LyricsStore;
class MessageBox;
struct MainState;

class SyncedLyricsFollower : public QObject {
  Q_OBJECT

public:
  SyncedLyricsFollower(QPlainTextEdit& view, MainState& state, const LyricsStore& store);
  ~SyncedLyricsFollower() override;

  // After a handler or an edit: the song, the view text or the player chosen
  // may have changed. `playerOwner` is the MPRIS player the song reader chose
  // last ("" for none); the menu items that only the synced view enables are
  // set in the state.
  void Update(const QString& playerOwner);
  // The poll's tick: the clock's one read of the player.
  void OnTick();
  // An edit of the view text by the user.
  void OnTyped();
  // "Lyrics earlier (0.5 s)" (+1), "Lyrics later (0.5 s)" (-1).
  void MoveLyrics(int steps, MessageBox& messages);

  bool Shown() const { return shown_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  SongPosition Position() const;
  void ShowLines();
  void Highlight(const std::vector<int>& lines);
  void ScrollTo(int line);

  QPlainTextEdit& view_;
  QObject* viewport_ = nullptr;
  MainState& state_;
  const LyricsStore& store_;
  SyncedView synced_;
  MprisClock clock_;
  QString clockSongKey_;  // the song the followed player plays, as the poll read it
  QTimer nextLine_;
  QPropertyAnimation* scroll_ = nullptr;
  QLabel* estimatedNote_ = nullptr;
  bool shown_ = false;
  std::vector<int> highlighted_;
};
