#include "players/SongClock.h"

#include <algorithm>
#include <cmath>

namespace {
const QString kPlaying = QStringLiteral("Playing");

// MPRIS rates are above zero; anything else is a player that says nothing useful.
double SaneRate(double rate) { return std::isfinite(rate) && rate > 0 && rate <= 100 ? rate : 1.0; }
}  // namespace

void SongClock::Anchor(qint64 positionUs, qint64 nowMs) {
  anchorUs_ = std::max<qint64>(positionUs, 0);
  anchorAtMs_ = nowMs;
}

qint64 SongClock::PositionUs(qint64 nowMs) const {
  if (!playing_ || nowMs <= anchorAtMs_) return anchorUs_;
  return anchorUs_ + qint64(std::llround(double(nowMs - anchorAtMs_) * 1000.0 * rate_));
}

qint64 SongClock::PositionMs(qint64 nowMs) const { return PositionUs(nowMs) / 1000; }

std::optional<qint64> SongClock::WhenAt(qint64 positionMs, qint64 nowMs) const {
  if (!playing_) return std::nullopt;
  const qint64 aheadUs = positionMs * 1000 - PositionUs(nowMs);
  if (aheadUs <= 0) return nowMs;
  return nowMs + qint64(std::ceil(double(aheadUs) / 1000.0 / rate_));
}

void SongClock::OnReading(const PlayerReading& reading, qint64 nowMs) {
  OnTrack(reading.track, reading.trackId, nowMs);
  OnRate(reading.rate, nowMs);
  OnPlaybackStatus(reading.playbackStatus, nowMs);
  canSeek_ = reading.canSeek;
  // A position that did not move since the last read says nothing: a paused
  // song stands there anyway, and a playing one is not there any more.
  if (lastReadUs_ == reading.positionUs && known_) {
    if (playing_) estimated_ = true;
  } else {
    Anchor(reading.positionUs, nowMs);
    estimated_ = false;
  }
  lastReadUs_ = reading.positionUs;
  known_ = true;
}

void SongClock::OnSeeked(qint64 positionUs, qint64 nowMs) { Anchor(positionUs, nowMs); }

void SongClock::OnPlaybackStatus(const QString& status, qint64 nowMs) {
  paused_ = status == QLatin1StringView("Paused");
  const bool playing = status == kPlaying;
  if (playing == playing_) return;
  Anchor(PositionUs(nowMs), nowMs);
  playing_ = playing;
}

void SongClock::OnRate(double rate, qint64 nowMs) {
  rate = SaneRate(rate);
  if (rate == rate_) return;
  Anchor(PositionUs(nowMs), nowMs);
  rate_ = rate;
}

void SongClock::OnTrack(const QString& track, const QString& trackId, qint64 nowMs) {
  trackId_ = trackId;
  if (track == track_) return;
  track_ = track;
  // The last read position is kept: a player that always says the same one
  // would otherwise be believed once on every track.
  Anchor(0, nowMs);
  estimated_ = false;
}
