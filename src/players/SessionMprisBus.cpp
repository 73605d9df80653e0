#include "players/SessionMprisBus.h"

#include "players/MprisNames.h"
#include "players/MprisProperties.h"

#include <QAtomicInteger>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace Qt::Literals::StringLiterals;

const QString kPlayerNamespace = u"org.mpris.MediaPlayer2"_s;
const QString kBusService = u"org.freedesktop.DBus"_s;
const QString kBusPath = u"/org/freedesktop/DBus"_s;

// Qt D-Bus hands a bus signal only to a slot; this one passes its message on.
class SignalSlot : public QObject {
  Q_OBJECT

public:
  explicit SignalSlot(std::function<void(const QDBusMessage&)> take) : take_(std::move(take)) {}

public slots:
  void Take(const QDBusMessage& message) { take_(message); }

private:
  std::function<void(const QDBusMessage&)> take_;
};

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
  QDBusMessage call =
      QDBusMessage::createMethodCall(name, kMprisPlayerPath, kPropertiesInterface, u"GetAll"_s);
  call << kMprisPlayerInterface;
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

// One background read: the players it asked, and how many questions are
// still out.
struct SessionMprisBus::Read {
  QDeadlineTimer deadline{kReadTimeLimit};
  QStringList asked;
  int questionsOut = 0;
};

SessionMprisBus::SessionMprisBus() {
  static QAtomicInteger<int> count;
  connectionName_ = u"cantavo-mpris-%1"_s.arg(count.fetchAndAddRelaxed(1));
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

  QDBusPendingCall namesCall = bus.asyncCall(BusCall(u"ListNames"_s), TimeLeft(deadline));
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

// Asked for before the first list of names: the bus takes a connection's
// messages in order, so every change after that list is told.
void SessionMprisBus::FollowSignals() {
  if (signals_) return;
  QDBusConnection bus(connectionName_);
  auto* slot = new SignalSlot([this](const QDBusMessage& message) {
    if (message.signature() != "sa{sv}as"_L1) return;
    const QList<QVariant> arguments = message.arguments();
    players_.OnPropertiesChanged(message.service(), PropertyMap(arguments[1]), TextList(arguments[2]));
  });
  signals_.reset(slot);
  // A name that ends in "*" is watched as the namespace before it
  // (arg0namespace), which is a bus name of its own, without the last dot.
  auto* names =
      new QDBusServiceWatcher(kPlayerNamespace + u'*', bus, QDBusServiceWatcher::WatchForOwnerChange, slot);
  QObject::connect(names, &QDBusServiceWatcher::serviceOwnerChanged, slot,
                   [this](const QString& name, const QString&, const QString& newOwner) {
                     players_.OnOwnerChanged(name, newOwner);
                   });
  bus.connect(QString(), kMprisPlayerPath, kPropertiesInterface, u"PropertiesChanged"_s,
              {kMprisPlayerInterface}, QString(), slot, SLOT(Take(QDBusMessage)));
}

void SessionMprisBus::RequestPlayers() {
  auto read = std::make_shared<Read>();
  newestRead_ = read;
  if (Connect()) {
    FollowSignals();
    if (!players_.Listed()) AskNames(read);
  } else {
    players_ = MprisPlayerCache();  // a bus that has gone has no players
  }
  // On a turn of the event loop of its own, also when there is nobody to
  // ask, so that the handler never runs inside RequestPlayers.
  QMetaObject::invokeMethod(
      &receiver_, [this, read] { Settle(read); }, Qt::QueuedConnection);
}

void SessionMprisBus::AskNames(const std::shared_ptr<Read>& read) {
  ++read->questionsOut;
  auto* watcher = new QDBusPendingCallWatcher(
      QDBusConnection(connectionName_).asyncCall(BusCall(u"ListNames"_s), TimeLeft(read->deadline)),
      &receiver_);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &receiver_,
                   [this, read](QDBusPendingCallWatcher* call) {
                     call->deleteLater();
                     const QDBusMessage reply = call->reply();
                     if (reply.type() == QDBusMessage::ReplyMessage)
                       players_.OnNames(FirstArgument(reply).toStringList());
                     Answered(read);
                   });
}

void SessionMprisBus::AskPlayer(const std::shared_ptr<Read>& read, const QString& name) {
  read->asked.append(name);
  ++read->questionsOut;
  auto* watcher = new QDBusPendingCallWatcher(
      AskProperties(QDBusConnection(connectionName_), name, read->deadline), &receiver_);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &receiver_,
                   [this, read, name](QDBusPendingCallWatcher* call) {
                     call->deleteLater();
                     const QDBusMessage reply = call->reply();
                     const QVariant properties = FirstArgument(reply);
                     // No answer in time, or gone: unread still, and asked again by the next read.
                     if (properties.isValid() && !reply.service().isEmpty())
                       players_.OnProperties(name, reply.service(), PropertyMap(properties));
                     Answered(read);
                   });
}

void SessionMprisBus::Answered(const std::shared_ptr<Read>& read) {
  if (--read->questionsOut == 0) Settle(read);
}

// Every player left unknown is asked once in a read, while its time lasts;
// also the ones that came while its questions were out. Once no question is
// out, the players are reported as they are kept.
void SessionMprisBus::Settle(const std::shared_ptr<Read>& read) {
  if (read != newestRead_) return;
  if (!read->deadline.hasExpired())
    for (const QString& name : players_.Unread())
      if (!read->asked.contains(name)) AskPlayer(read, name);
  if (read->questionsOut > 0) return;
  newestRead_.reset();
  ReportPlayers(players_.Players());
}

MprisBus& DesktopMprisBus() {
  // Never destroyed: the bus connection must not be closed after the
  // application object is gone.
  static SessionMprisBus* bus = new SessionMprisBus;
  return *bus;
}

#include "SessionMprisBus.moc"
