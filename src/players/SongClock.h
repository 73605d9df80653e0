#pragma once
// Where the playing song is, from what its MPRIS player says now and then:
// the last position it gave, carried on by a monotonic clock times the
// playback rate, and frozen while the song does not play. Plain state on
// plain times, so that it is tested without a bus.
#include <QString>
#include <QtGlobal>
#include <optional>

// One answer of the player to a read of its properties.
struct PlayerReading {
  qint64 positionUs = 0;
  double rate = 1.0;
  QString playbackStatus;  // "Playing", "Paused" or "Stopped"
  QString trackId;         // mpris:trackid, which SetPosition names
  // What tells one track from another: the track id, and the address and
  // title for the players that give every track the same id or none.
  QString track;
  bool canSeek = false;
};

class SongClock {
public:
  // Every `nowMs` is a monotonic time in milliseconds.
  void OnReading(const PlayerReading& reading, qint64 nowMs);
  // The player's Seeked signal: its argument is the new position as it is.
  void OnSeeked(qint64 positionUs, qint64 nowMs);
  void OnPlaybackStatus(const QString& status, qint64 nowMs);
  void OnRate(double rate, qint64 nowMs);
  // A new track starts at its own beginning; the same track again changes nothing.
  void OnTrack(const QString& track, const QString& trackId, qint64 nowMs);

  qint64 PositionMs(qint64 nowMs) const;
  // When the song reaches `positionMs`, as a monotonic time; nullopt while it
  // stands still. A position already passed is due now.
  std::optional<qint64> WhenAt(qint64 positionMs, qint64 nowMs) const;

  bool Known() const { return known_; }
  bool Running() const { return playing_; }
  // Paused rather than stopped: the song is still the player's, to go on with.
  bool Paused() const { return paused_; }
  // The player keeps giving one position while it plays, so the clock runs
  // from the last change it made, or from the track change.
  bool Estimated() const { return estimated_; }
  bool CanSeek() const { return canSeek_; }
  const QString& TrackId() const { return trackId_; }
  const QString& Track() const { return track_; }
  double Rate() const { return rate_; }

private:
  void Anchor(qint64 positionUs, qint64 nowMs);
  qint64 PositionUs(qint64 nowMs) const;

  qint64 anchorUs_ = 0;
  qint64 anchorAtMs_ = 0;
  double rate_ = 1.0;
  bool playing_ = false;
  bool paused_ = false;
  bool known_ = false;
  bool estimated_ = false;
  bool canSeek_ = false;
  QString track_;
  QString trackId_;
  std::optional<qint64> lastReadUs_;
};
