#include "players/SessionMprisBus.h"

#include "players/MprisNames.h"
#include "players/MprisProperties.h"

#include <QAtomicInteger>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <optional>
#include <vector>

namespace {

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
QVariant FirstArgument(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().first();
}

QStringList PlayerNames(const QStringList& names) {
  QStringList players;
  for (const QString& name : names)
    if (IsPlayerName(name)) players.append(name);
  return players;
}

QDBusPendingCall AskProperties(const QDBusConnection& bus,
                               const QString& name,
                               const QDeadlineTimer& deadline) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      name, kPlayerPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
  call << kPlayerInterface;
  return bus.asyncCall(call, TimeLeft(deadline));
}

// The player behind a name, from its answer. The answer comes from the
// connection that holds the name, so its sender is the owner.
std::optional<MprisPlayer> PlayerOf(const QString& busName, const QDBusMessage& reply) {
  const QVariant properties = FirstArgument(reply);
  if (!properties.isValid() || reply.service().isEmpty()) return std::nullopt;  // gone, or no answer in time
  MprisPlayer player;
  player.busName = busName;
  player.owner = reply.service();
  ApplyProperties(player, PropertyMap(properties));
  return player;
}

}  // namespace

// One background read: the players asked, their answers so far, and how many
// questions are still out.
struct SessionMprisBus::Read {
  QDeadlineTimer deadline{kReadTimeLimit};
  QStringList asked;
  QList<MprisPlayer> players;
  int questionsOut = 0;
};

SessionMprisBus::SessionMprisBus() {
  static QAtomicInteger<int> count;
  connectionName_ = QStringLiteral("cantavo-mpris-%1").arg(count.fetchAndAddRelaxed(1));
}

SessionMprisBus::~SessionMprisBus() {
  if (connectTried_) QDBusConnection::disconnectFromBus(connectionName_);
}

bool SessionMprisBus::Connect() {
  if (!connectTried_) {
    connectTried_ = true;
    QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
  }
  return QDBusConnection(connectionName_).isConnected();
}

QList<MprisPlayer> SessionMprisBus::ListPlayers() {
  const QDeadlineTimer deadline(kReadTimeLimit);
  if (!Connect()) return {};
  const QDBusConnection bus(connectionName_);

  QDBusPendingCall namesCall = bus.asyncCall(BusCall(QStringLiteral("ListNames")), TimeLeft(deadline));
  namesCall.waitForFinished();
  const QStringList names = PlayerNames(FirstArgument(namesCall.reply()).toStringList());

  // Every player is asked before any answer is awaited, all with the one deadline.
  std::vector<QDBusPendingCall> calls;
  for (const QString& name : names) calls.push_back(AskProperties(bus, name, deadline));
  QList<MprisPlayer> players;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    calls[i].waitForFinished();
    if (const auto player = PlayerOf(names[qsizetype(i)], calls[i].reply())) players.append(*player);
  }
  return players;
}

// The names are asked for together with the players the last read named, so
// that a read takes one round trip while the players stay the same; a name
// that has just come is asked once the list shows it, one that has gone
// answers with an error at once.
void SessionMprisBus::RequestPlayers() {
  auto read = std::make_shared<Read>();
  newestRead_ = read;
  if (!Connect()) {
    Finish(read);
    return;
  }
  const QDBusConnection bus(connectionName_);
  ++read->questionsOut;
  auto* names = new QDBusPendingCallWatcher(
      bus.asyncCall(BusCall(QStringLiteral("ListNames")), TimeLeft(read->deadline)), &receiver_);
  QObject::connect(names, &QDBusPendingCallWatcher::finished, &receiver_,
                   [this, read](QDBusPendingCallWatcher* call) {
                     call->deleteLater();
                     const QDBusMessage reply = call->reply();
                     if (reply.type() == QDBusMessage::ReplyMessage && read == newestRead_) {
                       playerNames_ = PlayerNames(FirstArgument(reply).toStringList());
                       for (const QString& name : playerNames_)
                         if (!read->asked.contains(name)) AskPlayer(read, name);
                     }
                     Answered(read);
                   });
  for (const QString& name : playerNames_) AskPlayer(read, name);
}

void SessionMprisBus::AskPlayer(const std::shared_ptr<Read>& read, const QString& name) {
  read->asked.append(name);
  ++read->questionsOut;
  auto* watcher = new QDBusPendingCallWatcher(
      AskProperties(QDBusConnection(connectionName_), name, read->deadline), &receiver_);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &receiver_,
                   [this, read, name](QDBusPendingCallWatcher* call) {
                     call->deleteLater();
                     if (const auto player = PlayerOf(name, call->reply())) read->players.append(*player);
                     Answered(read);
                   });
}

void SessionMprisBus::Answered(const std::shared_ptr<Read>& read) {
  if (--read->questionsOut == 0) Finish(read);
}

// The answer goes out on a turn of the event loop of its own, also when there
// was nobody to ask, so that the handler never runs inside RequestPlayers.
void SessionMprisBus::Finish(const std::shared_ptr<Read>& read) {
  QMetaObject::invokeMethod(
      &receiver_,
      [this, read] {
        if (read != newestRead_) return;
        newestRead_.reset();
        ReportPlayers(read->players);
      },
      Qt::QueuedConnection);
}

MprisBus& DesktopMprisBus() {
  // Never destroyed: the bus connection must not be closed after the
  // application object is gone.
  static SessionMprisBus* bus = new SessionMprisBus;
  return *bus;
}
