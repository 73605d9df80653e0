#pragma once
// A real media player on the session bus for tests and benchmarks: Debian's
// mpv with its MPRIS plugin, no sound and no picture, looping one short song
// that sox makes with the given tags. It dies with the program that started it.
//
// Header-only so that the benchmarks, which link no test support library,
// can use it too.

#include <sys/prctl.h>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <csignal>

class MpvPlayer {
public:
  struct Tags {
    QString artist, title, album;
  };

  // Where Debian puts the plugin; "" when it is not installed.
  static QString PluginPath() {
    for (const char* path : {"/usr/lib/mpv-mpris/mpris.so", "/etc/mpv/scripts/mpris.so"})
      if (QFile::exists(QLatin1StringView(path))) return QString::fromLatin1(path);
    return {};
  }

  // An Ogg Vorbis tone of `seconds` carrying the tags; false when sox failed.
  static bool MakeSong(const QString& path, const Tags& tags, int seconds = 2) {
    QStringList args = QStringLiteral("-n -r 8000 -c 1").split(u' ');
    const auto tag = [&](const char* name, const QString& value) {
      if (!value.isEmpty()) args << QStringLiteral("--add-comment") << QLatin1StringView(name) + u'=' + value;
    };
    tag("ARTIST", tags.artist);
    tag("TITLE", tags.title);
    tag("ALBUM", tags.album);
    args << path << QStringLiteral("synth %1 sine 440").arg(seconds).split(u' ');
    return QProcess::execute(QStringLiteral("sox"), args) == 0;
  }

  // Starts mpv on the song (paused when asked) and waits until its player
  // is on the bus with the song loaded; BusName() is "" when it never got there.
  explicit MpvPlayer(const QString& song, bool paused = false) : MpvPlayer(QStringList{song}, paused) {}
  // The same with a playlist of songs, played in order.
  explicit MpvPlayer(const QStringList& songs, bool paused = false) {
    process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    QStringList args =
        QStringLiteral("--no-config --ao=null --vo=null --idle=no --loop=inf --no-terminal").split(u' ');
    args << QStringLiteral("--script=") + PluginPath();
    if (paused) args << QStringLiteral("--pause");
    args << songs;
    process_.start(QStringLiteral("mpv"), args);
    if (process_.waitForStarted(10'000)) busName_ = WaitForName();
  }
  ~MpvPlayer() { Quit(); }
  MpvPlayer(const MpvPlayer&) = delete;
  MpvPlayer& operator=(const MpvPlayer&) = delete;

  const QString& BusName() const { return busName_; }

  // Sends an MPRIS command ("Pause", "Play") and waits until the status shows it.
  bool Command(const QString& method, const QString& expectedStatus) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(busName_, QStringLiteral("/org/mpris/MediaPlayer2"),
                                       QStringLiteral("org.mpris.MediaPlayer2.Player"), method);
    if (Bus().call(call).type() != QDBusMessage::ReplyMessage) return false;
    return WaitUntil([&] {
      return PlayerProperty(busName_, QStringLiteral("PlaybackStatus")).toString() == expectedStatus;
    });
  }

  // Sends an MPRIS method call with its arguments; true when the player answered it.
  bool Call(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(busName_, QStringLiteral("/org/mpris/MediaPlayer2"),
                                       QStringLiteral("org.mpris.MediaPlayer2.Player"), method);
    call.setArguments(arguments);
    return Bus().call(call).type() == QDBusMessage::ReplyMessage;
  }

  // Sets a property of the player ("Rate").
  bool Set(const QString& property, const QVariant& value) {
    QDBusMessage call = QDBusMessage::createMethodCall(busName_, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Set"));
    call << QStringLiteral("org.mpris.MediaPlayer2.Player") << property
         << QVariant::fromValue(QDBusVariant(value));
    return Bus().call(call).type() == QDBusMessage::ReplyMessage;
  }

  // What the player says of itself now ("Position", "Metadata").
  QVariant Property(const QString& property) const { return PlayerProperty(busName_, property); }

  // Freezes the process: it keeps its names on the bus and answers nothing.
  void Hang() { ::kill(pid_t(process_.processId()), SIGSTOP); }

  // Ends the process; its names leave the bus.
  void Quit() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();  // also ends a frozen process
    process_.waitForFinished(10'000);
  }

private:
  static QDBusConnection Bus() {
    static const QString name = QStringLiteral("cantavo-test-mpv");
    QDBusConnection bus(name);
    return bus.isConnected() ? bus : QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
  }

  template <typename Condition>
  static bool WaitUntil(Condition done) {
    const QDeadlineTimer deadline(15'000);
    while (!deadline.hasExpired()) {
      if (done()) return true;
      QThread::msleep(20);
    }
    return false;
  }

  static QVariant PlayerProperty(const QString& busName, const QString& property) {
    QDBusMessage call = QDBusMessage::createMethodCall(busName, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << QStringLiteral("org.mpris.MediaPlayer2.Player") << property;
    const QDBusReply<QDBusVariant> reply = Bus().call(call, QDBus::Block, 2'000);
    return reply.isValid() ? reply.value().variant() : QVariant();
  }

  // The plugin names the player before the song is loaded; the song's length
  // shows that it is.
  static bool SongLoaded(const QString& busName) {
    const QVariant metadata = PlayerProperty(busName, QStringLiteral("Metadata"));
    return qdbus_cast<QVariantMap>(metadata.value<QDBusArgument>()).contains(QStringLiteral("mpris:length"));
  }

  // The plugin names its player "org.mpris.MediaPlayer2.mpv", or, when that is
  // taken, "...mpv.instance<pid>"; ours is the one our process owns.
  QString WaitForName() {
    QString found;
    const uint pid = uint(process_.processId());
    WaitUntil([&] {
      if (process_.state() == QProcess::NotRunning) return true;
      for (const QString& name : Bus().interface()->registeredServiceNames().value()) {
        if (name.startsWith(QStringLiteral("org.mpris.MediaPlayer2.mpv")) &&
            Bus().interface()->servicePid(name).value() == pid && SongLoaded(name)) {
          found = name;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  QProcess process_;
  QString busName_;
};
