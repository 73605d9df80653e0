#include "players/MprisProperties.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <optional>

namespace {

using namespace Qt::Literals::StringLiterals;

// A variant as it arrives from the bus: a QDBusVariant inside a property map.
QVariant Unwrapped(const QVariant& value) {
  return value.metaType() == QMetaType::fromType<QDBusVariant>() ? value.value<QDBusVariant>().variant()
                                                                 : value;
}

// A value the bus left in its wire form, when it has the given D-Bus signature.
std::optional<QDBusArgument> WireValue(const QVariant& value, QLatin1StringView signature) {
  if (value.metaType() != QMetaType::fromType<QDBusArgument>()) return std::nullopt;
  QDBusArgument argument = value.value<QDBusArgument>();
  if (argument.currentSignature() != signature) return std::nullopt;
  return argument;
}

std::optional<QVariantMap> AsMap(const QVariant& value) {
  const QVariant v = Unwrapped(value);
  if (const auto argument = WireValue(v, "a{sv}"_L1)) return qdbus_cast<QVariantMap>(*argument);
  if (v.metaType() == QMetaType::fromType<QVariantMap>()) return v.toMap();
  return std::nullopt;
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

}  // namespace

QVariantMap PropertyMap(const QVariant& value) { return AsMap(value).value_or(QVariantMap()); }

// xesam:artist is a list of names; some players send a single text instead.
QStringList TextList(const QVariant& value) {
  const QVariant v = Unwrapped(value);
  if (const auto argument = WireValue(v, "as"_L1)) return qdbus_cast<QStringList>(*argument);
  if (v.metaType() == QMetaType::fromType<QString>()) return {v.toString()};
  return v.metaType() == QMetaType::fromType<QStringList>() ? v.toStringList() : QStringList();
}

bool IsWholeMetadata(const QVariant& metadata) {
  const std::optional<QVariantMap> map = AsMap(metadata);
  return map && (map->isEmpty() || map->contains(u"mpris:trackid"_s));
}

void ApplyProperties(MprisPlayer& player, const QVariantMap& properties) {
  if (const auto status = properties.find(u"PlaybackStatus"_s); status != properties.end())
    player.playbackStatus = ToText(*status);
  const auto found = properties.find(u"Metadata"_s);
  if (found == properties.end()) return;
  const QVariantMap metadata = PropertyMap(*found);
  player.artists = TextList(metadata.value(u"xesam:artist"_s));
  player.title = ToText(metadata.value(u"xesam:title"_s));
  player.album = ToText(metadata.value(u"xesam:album"_s));
  player.lengthMicroseconds = ToLength(metadata.value(u"mpris:length"_s));
  player.url = ToText(metadata.value(u"xesam:url"_s));
  player.lyricsText = ToText(metadata.value(u"xesam:asText"_s));
  player.streamTitle = ToText(metadata.value(u"vlc:nowplaying"_s));
  if (player.streamTitle.isEmpty()) player.streamTitle = ToText(metadata.value(u"cmus:stream_title"_s));
}
