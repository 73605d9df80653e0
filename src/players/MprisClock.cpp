/*
 * Keeps a SongClock in step with one player on the session bus. Follow moves the signal
 * subscriptions to the new name, starts a fresh clock and asks for all properties; the answer and
 * the player's signals then feed the same clock_, stamped with NowMs, and Moved tells the
 * listeners. Answers come through the event loop, so reading_ and following_ tell which one still
 * counts. SeekTo only sends a request: clock_ stays as it is until a signal or a read brings the
 * new position.
 */
#include "players/MprisClock.h"

#include "players/MprisNames.h"

#include <QAtomicInteger>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <optional>

namespace {
using namespace Qt::Literals::StringLiterals;

const QString kNoReply = u"org.freedesktop.DBus.Error.NoReply"_s;
// The longest wait for a read; the next tick asks again.
constexpr int kReadTimeLimitMs = 1000;

// Property values may come as a QVariant holding a QDBusVariant; one layer is taken off, and a
// plain value passes through unchanged.
QVariant Unwrapped(const QVariant& value) {
  return value.metaType() == QMetaType::fromType<QDBusVariant>() ? value.value<QDBusVariant>().variant()
                                                                 : value;
}

// A property map as the bus gives it, nested maps still in their wire form;
// anything else is an empty map.
QVariantMap ToMap(const QVariant& value) {
  const QVariant v = Unwrapped(value);
  if (v.metaType() == QMetaType::fromType<QDBusArgument>()) {
    // A nested map arrives undecoded; the signature is checked first, since the cast fits only
    // string keys with variant values.
    const QDBusArgument argument = v.value<QDBusArgument>();
    if (argument.currentSignature() == "a{sv}"_L1) return qdbus_cast<QVariantMap>(argument);
    return {};
  }
  return v.metaType() == QMetaType::fromType<QVariantMap>() ? v.toMap() : QVariantMap();
}

QString ToText(const QVariant& value) {
  const QVariant v = Unwrapped(value);
  return v.metaType() == QMetaType::fromType<QString>() ? v.toString() : QString();
}

// mpris:trackid is an object path; some players send it as a text.
QString ToTrackId(const QVariant& value) {
  const QVariant v = Unwrapped(value);
  if (v.metaType() == QMetaType::fromType<QDBusObjectPath>()) return v.value<QDBusObjectPath>().path();
  return ToText(v);
}

std::optional<double> ToNumber(const QVariant& value) {
  bool ok = false;
  const double number = Unwrapped(value).toDouble(&ok);
  return ok ? std::optional(number) : std::nullopt;
}

// The text differs as soon as the id, url or title does. A missing part leaves its line empty, so
// the three never run together.
QString TrackOf(const QVariantMap& metadata, const QString& trackId) {
  return trackId + u'\n' + ToText(metadata.value(u"xesam:url"_s)) + u'\n' +
         ToText(metadata.value(u"xesam:title"_s));
}

QDBusMessage PlayerCall(const QString& busName, const QString& interface, const QString& method) {
  return QDBusMessage::createMethodCall(busName, kMprisPlayerPath, interface, method);
}
}  // namespace

MprisClock::MprisClock(QObject* parent) : QObject(parent) {
  // QtDBus shares connections by name, so each clock needs a name of its own: the first gets
  // cantavo-mpris-clock-0, the next cantavo-mpris-clock-1.
  static QAtomicInteger<int> count;
  connectionName_ = u"cantavo-mpris-clock-%1"_s.arg(count.fetchAndAddRelaxed(1));
  monotonic_.start();
}

MprisClock::~MprisClock() {
  Subscribe(false);
  if (connected_) QDBusConnection::disconnectFromBus(connectionName_);
}

// Made when a player is first followed rather than with the window, whose
// start would otherwise wait for a bus connection it may never use.
QDBusConnection MprisClock::Bus() {
  if (!connected_) {
    connected_ = true;
    QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
  }
  return QDBusConnection(connectionName_);
}

void MprisClock::Subscribe(bool on) {
  // busName_ serves both for adding and for removing, so it must still be the old name when the
  // signals are dropped.
  if (busName_.isEmpty()) return;
  QDBusConnection bus = Bus();
  if (on) {
    bus.connect(busName_, kMprisPlayerPath, kMprisPlayerInterface, u"Seeked"_s, this, SLOT(OnSeeked(qint64)));
    bus.connect(busName_, kMprisPlayerPath, kPropertiesInterface, u"PropertiesChanged"_s, this,
                SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
  } else {
    bus.disconnect(busName_, kMprisPlayerPath, kMprisPlayerInterface, u"Seeked"_s, this,
                   SLOT(OnSeeked(qint64)));
    bus.disconnect(busName_, kMprisPlayerPath, kPropertiesInterface, u"PropertiesChanged"_s, this,
                   SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
  }
}

void MprisClock::Follow(const QString& busName) {
  if (busName == busName_) return;
  Subscribe(false);
  busName_ = busName;
  clock_ = SongClock();
  // A read of the former player may still be out; counting following_ up disowns its answer, so
  // the flag can be cleared for the new player's read.
  reading_ = false;
  ++following_;
  // Before the read, so that a change made while the answer is under way is heard.
  Subscribe(true);
  Read();
}

void MprisClock::Read() {
  if (busName_.isEmpty() || reading_) return;
  QDBusConnection bus = Bus();
  if (!bus.isConnected()) return;
  QDBusMessage call = PlayerCall(busName_, kPropertiesInterface, u"GetAll"_s);
  call << kMprisPlayerInterface;
  reading_ = true;
  // A child of this object, so it is deleted with it and the handler can't run on a destroyed
  // clock.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kReadTimeLimitMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, watcher, following = following_](QDBusPendingCallWatcher*) {
            watcher->deleteLater();
            // Must come before reading_ is cleared: an answer asked for when following_ was 1 and
            // arriving when it is 2 would otherwise free the flag while the second read is still
            // out.
            if (following != following_) return;
            reading_ = false;
            const QDBusMessage reply = watcher->reply();
            // A player that is gone has no clock any more; one slow to answer keeps its own.
            if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName() != kNoReply) {
              clock_ = SongClock();
              emit Moved();
              return;
            }
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
            const QVariantMap properties = ToMap(reply.arguments().first());
            const QVariant position = Unwrapped(properties.value(u"Position"_s));
            // A player that gives no position has no clock to follow.
            if (!position.canConvert<qint64>() || !properties.contains(u"Position"_s)) return;
            const QVariantMap metadata = ToMap(properties.value(u"Metadata"_s));
            PlayerReading reading;
            reading.positionUs = position.toLongLong();
            reading.rate = ToNumber(properties.value(u"Rate"_s)).value_or(1.0);
            reading.playbackStatus = ToText(properties.value(u"PlaybackStatus"_s));
            reading.trackId = ToTrackId(metadata.value(u"mpris:trackid"_s));
            reading.track = TrackOf(metadata, reading.trackId);
            reading.canSeek = Unwrapped(properties.value(u"CanSeek"_s)).toBool();
            clock_.OnReading(reading, NowMs());
            emit Moved();
          });
}

void MprisClock::OnSeeked(qint64 positionUs) {
  clock_.OnSeeked(positionUs, NowMs());
  emit Moved();
}

void MprisClock::OnPropertiesChanged(const QString& interface,
                                     const QVariantMap& changed,
                                     const QStringList& invalidated) {
  // The properties interface at this path speaks for the player's other interfaces too, whose
  // changes don't concern the clock.
  if (interface != kMprisPlayerInterface) return;
  // One instant for the whole signal, so that track, rate and status change at the same moment.
  const qint64 now = NowMs();
  bool moved = false;
  if (changed.contains(u"Metadata"_s)) {
    const QVariantMap metadata = ToMap(changed.value(u"Metadata"_s));
    const QString trackId = ToTrackId(metadata.value(u"mpris:trackid"_s));
    clock_.OnTrack(TrackOf(metadata, trackId), trackId, now);
    moved = true;
  }
  if (changed.contains(u"Rate"_s)) {
    clock_.OnRate(ToNumber(changed.value(u"Rate"_s)).value_or(1.0), now);
    moved = true;
  }
  if (changed.contains(u"PlaybackStatus"_s)) {
    clock_.OnPlaybackStatus(ToText(changed.value(u"PlaybackStatus"_s)), now);
    moved = true;
  }
  // A player that only says a property changed is read again at the next tick.
  Q_UNUSED(invalidated);
  if (moved) emit Moved();
}

void MprisClock::SeekTo(qint64 positionMs) {
  // SetPosition takes the track as an object path, which must begin with a slash, so a player
  // whose id is empty or other text gets no request. Its position is in microseconds: 1500 ms goes
  // out as 1500000.
  if (busName_.isEmpty() || !clock_.CanSeek() || !clock_.TrackId().startsWith(u'/')) return;
  QDBusMessage call = PlayerCall(busName_, kMprisPlayerInterface, u"SetPosition"_s);
  call << QVariant::fromValue(QDBusObjectPath(clock_.TrackId())) << qint64(positionMs * 1000);
  Bus().asyncCall(call, kReadTimeLimitMs);
}
