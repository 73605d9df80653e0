#include "players/SessionMprisBus.h"

#include <QAtomicInteger>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace {

const QString kPlayerNamePrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kPlayerPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

QDBusMessage BusCall(const QString& method) {
  return QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, method);
}

// What is left of the deadline, as a D-Bus time-out (which must be positive).
int TimeLeft(const QDeadlineTimer& deadline) { return int(qMax<qint64>(1, deadline.remainingTime())); }

// The first argument of a reply, or an invalid value for an error or a time-out.
QVariant FirstArgument(QDBusPendingCall& call) {
  call.waitForFinished();
  const QDBusMessage reply = call.reply();
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().first();
}

// A variant as it arrives from the bus: a QDBusVariant inside a property map.
QVariant Unwrapped(const QVariant& value) {
  return value.metaType() == QMetaType::fromType<QDBusVariant>() ? value.value<QDBusVariant>().variant()
                                                                 : value;
}

// A value the bus left in its wire form, when it has the given D-Bus signature.
// Anything a player sends is read only as what it says it is.
std::optional<QDBusArgument> WireValue(const QVariant& value, QLatin1StringView signature) {
  if (value.metaType() != QMetaType::fromType<QDBusArgument>()) return std::nullopt;
  QDBusArgument argument = value.value<QDBusArgument>();
  if (argument.currentSignature() != signature) return std::nullopt;
  return argument;
}

QVariantMap ToMap(const QVariant& value) {
  const QVariant v = Unwrapped(value);
  if (const auto argument = WireValue(v, QLatin1StringView("a{sv}")))
    return qdbus_cast<QVariantMap>(*argument);
  return v.metaType() == QMetaType::fromType<QVariantMap>() ? v.toMap() : QVariantMap();
}

// xesam:artist is a list of names; some players send a single text instead.
QStringList ToStringList(const QVariant& value) {
  const QVariant v = Unwrapped(value);
  if (const auto argument = WireValue(v, QLatin1StringView("as"))) return qdbus_cast<QStringList>(*argument);
  if (v.metaType() == QMetaType::fromType<QString>()) return {v.toString()};
  return v.metaType() == QMetaType::fromType<QStringList>() ? v.toStringList() : QStringList();
}

// Only texts count as texts: a player that sends another type says nothing.
QString ToText(const QVariant& value) {
  const QVariant v = Unwrapped(value);
  return v.metaType() == QMetaType::fromType<QString>() ? v.toString() : QString();
}

qint64 ToLength(const QVariant& value) {
  bool ok = false;
  const qint64 length = Unwrapped(value).toLongLong(&ok);
  return ok && length > 0 ? length : 0;
}

void FillFromProperties(MprisPlayer& player, const QVariantMap& properties) {
  player.playbackStatus = ToText(properties.value(QStringLiteral("PlaybackStatus")));
  const QVariantMap metadata = ToMap(properties.value(QStringLiteral("Metadata")));
  player.artists = ToStringList(metadata.value(QStringLiteral("xesam:artist")));
  player.title = ToText(metadata.value(QStringLiteral("xesam:title")));
  player.album = ToText(metadata.value(QStringLiteral("xesam:album")));
  player.lengthMicroseconds = ToLength(metadata.value(QStringLiteral("mpris:length")));
  player.url = ToText(metadata.value(QStringLiteral("xesam:url")));
  player.lyricsText = ToText(metadata.value(QStringLiteral("xesam:asText")));
  player.streamTitle = ToText(metadata.value(QStringLiteral("vlc:nowplaying")));
  if (player.streamTitle.isEmpty())
    player.streamTitle = ToText(metadata.value(QStringLiteral("cmus:stream_title")));
}

struct PendingPlayer {
  QString busName;
  QDBusPendingCall owner;
  QDBusPendingCall properties;
};

}  // namespace

SessionMprisBus::SessionMprisBus() {
  static QAtomicInteger<int> count;
  connectionName_ = QStringLiteral("cantavo-mpris-%1").arg(count.fetchAndAddRelaxed(1));
}

SessionMprisBus::~SessionMprisBus() {
  if (connectTried_) QDBusConnection::disconnectFromBus(connectionName_);
}

QList<MprisPlayer> SessionMprisBus::ListPlayers() {
  const QDeadlineTimer deadline(kReadTimeLimit);
  if (!connectTried_) {
    connectTried_ = true;
    QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
  }
  QDBusConnection bus(connectionName_);
  if (!bus.isConnected()) return {};

  QDBusPendingCall namesCall = bus.asyncCall(BusCall(QStringLiteral("ListNames")), TimeLeft(deadline));
  const QStringList names = FirstArgument(namesCall).toStringList();

  // Every question to every player goes out before any answer is awaited, all
  // with the one deadline.
  std::vector<PendingPlayer> pending;
  for (const QString& name : names) {
    if (!name.startsWith(kPlayerNamePrefix)) continue;
    QDBusMessage ownerCall = BusCall(QStringLiteral("GetNameOwner"));
    ownerCall << name;
    QDBusMessage propertiesCall = QDBusMessage::createMethodCall(
        name, kPlayerPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    propertiesCall << kPlayerInterface;
    pending.push_back({name, bus.asyncCall(ownerCall, TimeLeft(deadline)),
                       bus.asyncCall(propertiesCall, TimeLeft(deadline))});
  }

  QList<MprisPlayer> players;
  for (PendingPlayer& p : pending) {
    const QString owner = FirstArgument(p.owner).toString();
    const QVariant properties = FirstArgument(p.properties);
    if (owner.isEmpty() || !properties.isValid()) continue;  // gone, or no answer in time
    MprisPlayer player;
    player.busName = p.busName;
    player.owner = owner;
    FillFromProperties(player, ToMap(properties));
    players.append(player);
  }
  return players;
}

MprisBus& DesktopMprisBus() {
  // Never destroyed: the bus connection must not be closed after the
  // application object is gone.
  static SessionMprisBus* bus = new SessionMprisBus;
  return *bus;
}
