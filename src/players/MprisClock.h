#pragma once
// The playing song's clock from its MPRIS player on the session bus: one read
// of the player's properties when asked (the caller's tick), and the player's
// own signals for everything that moves the clock between reads, so that a
// seek, a pause, a resume, a speed change or a new track shows at once. Over
// a bus connection of its own, apart from the song reader's.
#include "players/SongClock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QDBusConnection;

class MprisClock : public QObject {
  Q_OBJECT

public:
  explicit MprisClock(QObject* parent = nullptr);
  ~MprisClock() override;

  // Follows the player holding `busName` from now on ("" for none) and reads
  // it once; the same player again changes nothing.
  void Follow(const QString& busName);
  const QString& BusName() const { return busName_; }

  // Asks the player for its properties, Position among them; the answer
  // comes later. A read still unanswered is not asked again.
  void Read();

  const SongClock& Clock() const { return clock_; }
  qint64 NowMs() const { return monotonic_.elapsed(); }
  qint64 PositionMs() const { return clock_.PositionMs(NowMs()); }

  // Asks the player to go to `positionMs` of its track, when it says it can.
  void SeekTo(qint64 positionMs);

signals:
  // The clock changed its course: a read, a seek, a pause or a resume, a new
  // rate or a new track.
  void Moved();

private slots:
  void OnSeeked(qint64 positionUs);
  void OnPropertiesChanged(const QString& interface,
                           const QVariantMap& changed,
                           const QStringList& invalidated);

private:
  void Subscribe(bool on);
  QDBusConnection Bus();

  QString connectionName_;
  bool connected_ = false;
  QString busName_;
  SongClock clock_;
  QElapsedTimer monotonic_;
  bool reading_ = false;
  quint64 following_ = 0;  // counts the players followed, so that a late answer of an earlier one is dropped
};
