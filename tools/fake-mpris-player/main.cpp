// fake-mpris-player: a media player on the session bus that says whatever it
// is told, for the tests of metadata shapes that no player on the test machine
// sends.
//
//   fake-mpris-player BUS-NAME PROPERTIES
//
// Takes BUS-NAME ("org.mpris.MediaPlayer2.…") and answers GetAll on
// /org/mpris/MediaPlayer2 with PROPERTIES, a JSON object such as
//   {"PlaybackStatus": "Playing", "Metadata": {"xesam:title": "…"}}
// Its values go onto the bus as a text (s), a list of texts (as), a whole
// number (x), another number (d), true or false (b), or an object (a{sv}).
// Prints "ready" once it holds the name; ends when its standard input ends.
#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnection>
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
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QLatin1StringView("GetAll")) return false;
    return connection.send(message.createReply(QVariant::fromValue(properties_)));
  }

private:
  QVariantMap properties_;
};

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
  if (!bus.registerVirtualObject(QStringLiteral("/org/mpris/MediaPlayer2"), &player) ||
      !bus.registerService(args[1])) {
    std::fprintf(stderr, "fake-mpris-player: cannot take %s on the session bus\n", qPrintable(args[1]));
    return 1;
  }
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[256];
    if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
  });
  std::printf("ready\n");
  std::fflush(stdout);
  const int status = app.exec();
  // Given back and answered before the program ends, so that the next player
  // a test starts can take the same name at once.
  bus.unregisterService(args[1]);
  bus.unregisterObject(QStringLiteral("/org/mpris/MediaPlayer2"));
  return status;
}
