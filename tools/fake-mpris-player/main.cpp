// fake-mpris-player: a media player on the session bus that says whatever it
// is told, for the tests of metadata shapes that no player on the test machine
// sends.
//
//   fake-mpris-player BUS-NAME PROPERTIES
//
// Takes BUS-NAME ("org.mpris.MediaPlayer2.…") from whoever holds it and
// lets it be taken in turn, and answers GetAll on /org/mpris/MediaPlayer2 with
// PROPERTIES, a JSON object such as
//   {"PlaybackStatus": "Playing", "Metadata": {"xesam:title": "…"}}
// Its values go onto the bus as a text (s), a list of texts (as), a whole
// number (x), another number (d), true or false (b), or an object (a{sv}).
// Prints "ready" once it holds the name; ends when its standard input ends.
//
// Each line on its standard input is a change, a JSON object such as
//   {"properties": {…}, "changed": {"Metadata": {…}}, "invalidated": ["…"]}
// GetAll answers with "properties" from then on (when the line has them), and
// the player sends PropertiesChanged with "changed" and "invalidated" as they
// are, whether or not they agree with "properties"; it prints "changed" once
// it has sent it.
#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

namespace {

QVariantMap ToBusMap(const QJsonObject& object);

QVariant ToBusValue(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Bool:
      return value.toBool();
    case QJsonValue::Double: {
      const qint64 whole = value.toInteger();
      if (double(whole) == value.toDouble()) return whole;
      return value.toDouble();
    }
    case QJsonValue::Array: {
      QStringList texts;
      for (const QJsonValue& item : value.toArray()) texts.append(item.toString());
      return texts;
    }
    case QJsonValue::Object:
      return ToBusMap(value.toObject());
    default:
      return {};
  }
}

QVariantMap ToBusMap(const QJsonObject& object) {
  QVariantMap map;
  for (auto it = object.begin(); it != object.end(); ++it) map.insert(it.key(), ToBusValue(it.value()));
  return map;
}

class Player : public QDBusVirtualObject {
public:
  explicit Player(QVariantMap properties) : properties_(std::move(properties)) {}
  void SetProperties(QVariantMap properties) { properties_ = std::move(properties); }
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QLatin1StringView("GetAll")) return false;
    return connection.send(message.createReply(QVariant::fromValue(properties_)));
  }

private:
  QVariantMap properties_;
};

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");

// One line of standard input: the properties from now on, and the signal that tells of them.
void Change(Player& player, const QDBusConnection& bus, const QByteArray& line) {
  const QJsonObject change = QJsonDocument::fromJson(line).object();
  if (change.contains(QLatin1StringView("properties")))
    player.SetProperties(ToBusMap(change.value(QLatin1StringView("properties")).toObject()));
  QStringList invalidated;
  for (const QJsonValue& name : change.value(QLatin1StringView("invalidated")).toArray())
    invalidated.append(name.toString());
  QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("PropertiesChanged"));
  signal << QStringLiteral("org.mpris.MediaPlayer2.Player")
         << QVariant::fromValue(ToBusMap(change.value(QLatin1StringView("changed")).toObject()))
         << QVariant::fromValue(invalidated);
  bus.send(signal);
  std::printf("changed\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  QJsonParseError error;
  const QJsonDocument properties =
      args.size() == 3 ? QJsonDocument::fromJson(args[2].toUtf8(), &error) : QJsonDocument();
  if (!properties.isObject()) {
    std::fprintf(stderr, "usage: fake-mpris-player BUS-NAME PROPERTIES-AS-A-JSON-OBJECT\n");
    return 2;
  }
  Player player(ToBusMap(properties.object()));
  QDBusConnection bus = QDBusConnection::sessionBus();
  // The object first, so that it answers as soon as the name shows.
  if (!bus.registerVirtualObject(kPath, &player) ||
      bus.interface()->registerService(args[1], QDBusConnectionInterface::ReplaceExistingService,
                                       QDBusConnectionInterface::AllowReplacement) !=
          QDBusConnectionInterface::ServiceRegistered) {
    std::fprintf(stderr, "fake-mpris-player: cannot take %s on the session bus\n", qPrintable(args[1]));
    return 1;
  }
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray pending;
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[4096];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
      app.quit();
      return;
    }
    pending.append(buffer, got);
    for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
      Change(player, bus, pending.left(end));
      pending.remove(0, end + 1);
    }
  });
  std::printf("ready\n");
  std::fflush(stdout);
  const int status = app.exec();
  // Given back and answered before the program ends, so that the next player
  // a test starts can take the same name at once.
  bus.unregisterService(args[1]);
  bus.unregisterObject(kPath);
  return status;
}
