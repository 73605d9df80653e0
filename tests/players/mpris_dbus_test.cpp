// The MPRIS reader against real players (mpv with its MPRIS plugin) on a
// private session bus that this test program starts for itself.
#include "core/MainState.h"
#include "lookup/PollPlayer.h"
#include "lookup/StartLookup.h"
#include "players/MprisReader.h"
#include "players/PlayerReaders.h"
#include "players/SessionMprisBus.h"
#include "support/CliRun.h"
#include "support/Doubles.h"
#include "support/EventLoop.h"
#include "support/MpvPlayer.h"
#include "support/SessionBus.h"

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <future>
#include <memory>

namespace {

const QString kNotFound = QString::fromLatin1(kWindowNotFound);
const QString kSong = QStringLiteral("Cedar Ash - Winter Ledger");
const QString kOtherSong = QStringLiteral("Smoke Choir - Iron Gate");

// One bus for the whole program, made before anything connects to a session bus.
const SessionBus& PrivateBus() {
  static const SessionBus bus;
  return bus;
}

// A player of our own making that answers GetAll with whatever properties it
// is given, for the forms real players send that mpv does not. It serves its
// own connection on a thread of its own, so the reader can block meanwhile.
class ScriptedPlayer : public QThread {
public:
  ScriptedPlayer(const QString& busName, QVariantMap properties)
      : busName_(busName), properties_(std::move(properties)) {
    std::future<bool> ready = ready_.get_future();
    start();
    registered_ = ready.get();
  }
  ~ScriptedPlayer() override {
    quit();
    wait();
  }

  bool Registered() const { return registered_; }

private:
  class Object : public QDBusVirtualObject {
  public:
    Object(QDBusConnection bus, const QVariantMap& properties) : bus_(bus), properties_(properties) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
      if (message.member() != QLatin1StringView("GetAll")) return false;
      return bus_.send(message.createReply(QVariant::fromValue(properties_)));
    }

  private:
    QDBusConnection bus_;
    QVariantMap properties_;
  };

  void run() override {
    const QString connection = QStringLiteral("scripted-") + busName_;
    {
      QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connection);
      Object object(bus, properties_);
      const bool registered = bus.registerService(busName_) &&
                              bus.registerVirtualObject(QStringLiteral("/org/mpris/MediaPlayer2"), &object);
      ready_.set_value(registered);
      if (registered) exec();
      bus.unregisterObject(QStringLiteral("/org/mpris/MediaPlayer2"));
    }
    QDBusConnection::disconnectFromBus(connection);
  }

  QString busName_;
  QVariantMap properties_;
  std::promise<bool> ready_;
  bool registered_ = false;
};

class MprisOnBus : public ::testing::Test {
protected:
  void SetUp() override {
    TestApplication();
    ASSERT_FALSE(PrivateBus().Address().isEmpty()) << "dbus-daemon did not start";
    ASSERT_FALSE(MpvPlayer::PluginPath().isEmpty()) << "the mpv-mpris plugin is not installed";
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(MpvPlayer::MakeSong(song_, {"Cedar Ash", "Winter Ledger", "Smoke"}));
    ASSERT_TRUE(MpvPlayer::MakeSong(otherSong_, {"Smoke Choir", "Iron Gate", {}}));
  }

  // A player on the song that is on the bus, or a failed test.
  std::unique_ptr<MpvPlayer> Start(const QString& song, bool paused = false) {
    auto player = std::make_unique<MpvPlayer>(song, paused);
    EXPECT_FALSE(player->BusName().isEmpty()) << "mpv did not come onto the bus";
    return player;
  }

  QTemporaryDir dir_;
  QString song_ = dir_.filePath(QStringLiteral("song.ogg"));
  QString otherSong_ = dir_.filePath(QStringLiteral("other.ogg"));
  SessionMprisBus bus_;
};

TEST_F(MprisOnBus, ReadsThePlayingSongUntilThePlayerPauses) {
  const auto player = Start(song_);

  MprisSong song = ReadMprisSong(bus_);
  EXPECT_EQ(song.SongKey, kSong);
  EXPECT_EQ(song.BusName, player->BusName());
  EXPECT_EQ(song.Album, "Smoke");
  EXPECT_NEAR(double(song.LengthMicroseconds), 2e6, 5e4);

  ASSERT_TRUE(player->Command(QStringLiteral("Pause"), QStringLiteral("Paused")));
  song = ReadMprisSong(bus_);
  EXPECT_EQ(song.SongKey, kNotFound);
  EXPECT_EQ(song.BusName, "");

  ASSERT_TRUE(player->Command(QStringLiteral("Play"), QStringLiteral("Playing")));
  EXPECT_EQ(ReadMprisSong(bus_).SongKey, kSong);
}

TEST_F(MprisOnBus, TakesTheSongFromTheTags) {
  struct Case {
    const char* name;
    MpvPlayer::Tags tags;
    QString expected;
  };
  const Case cases[] = {
      {"a radio stream: the whole song in the title", {{}, kSong, {}}, kSong},
      // The plugin then sends the file name as the title.
      {"no tags", {}, kNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir_.filePath(QStringLiteral("tagged.ogg"));
    ASSERT_TRUE(MpvPlayer::MakeSong(path, c.tags));
    const auto player = Start(path);
    EXPECT_EQ(ReadMprisSong(bus_).SongKey, c.expected);
  }
}

// What real players send besides the common form: a single artist as a text,
// values of the wrong type, no metadata at all.
TEST_F(MprisOnBus, ReadsWhatPlayersSendAsTheySayIt) {
  const auto playing = [](const QVariant& metadata) {
    return QVariantMap{{QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")},
                       {QStringLiteral("Metadata"), metadata}};
  };
  struct Case {
    const char* name;
    QVariantMap properties;
    QString expected;
    qint64 expectedLength = 0;
  };
  const Case cases[] = {
      {"one artist as a text",
       playing(QVariantMap{{QStringLiteral("xesam:artist"), QStringLiteral("Cedar Ash")},
                           {QStringLiteral("xesam:title"), QStringLiteral("Winter Ledger")},
                           {QStringLiteral("mpris:length"), qint64(215000000)}}),
       kSong, 215000000},
      {"an artist that is no text, and a length that is no number",
       playing(QVariantMap{{QStringLiteral("xesam:artist"), 7},
                           {QStringLiteral("xesam:title"), kOtherSong},
                           {QStringLiteral("mpris:length"), QStringLiteral("long")}}),
       kOtherSong},
      {"metadata that is no map", playing(QStringLiteral("Cedar Ash - Winter Ledger")), kNotFound},
      {"no metadata", QVariantMap{{QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")}}, kNotFound},
      {"a status that is no text",
       QVariantMap{{QStringLiteral("PlaybackStatus"), 1},
                   {QStringLiteral("Metadata"), QVariantMap{{QStringLiteral("xesam:title"), kSong}}}},
       kNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPlayer player(QStringLiteral("org.mpris.MediaPlayer2.scripted"), c.properties);
    ASSERT_TRUE(player.Registered());
    const MprisSong song = ReadMprisSong(bus_);
    EXPECT_EQ(song.SongKey, c.expected);
    EXPECT_EQ(song.LengthMicroseconds, c.expectedLength);
  }
}

TEST_F(MprisOnBus, FollowsThePlayingOneOfTwoPlayers) {
  const auto paused = Start(song_, true);
  const auto playing = Start(otherSong_);
  MprisSong song = ReadMprisSong(bus_);
  EXPECT_EQ(song.SongKey, kOtherSong);
  EXPECT_EQ(song.BusName, playing->BusName());

  // Both play now: the reader stays with the one it followed.
  ASSERT_TRUE(paused->Command(QStringLiteral("Play"), QStringLiteral("Playing")));
  EXPECT_EQ(ReadMprisSong(bus_).SongKey, kOtherSong);

  ASSERT_TRUE(playing->Command(QStringLiteral("Pause"), QStringLiteral("Paused")));
  EXPECT_EQ(ReadMprisSong(bus_).SongKey, kSong);
}

TEST_F(MprisOnBus, APlayerThatLeavesTheBusIsNoLongerRead) {
  const auto first = Start(song_);
  const auto second = Start(otherSong_);
  const MprisSong chosen = ReadMprisSong(bus_);
  ASSERT_NE(chosen.SongKey, kNotFound);
  MpvPlayer& chosenPlayer = chosen.BusName == first->BusName() ? *first : *second;
  MpvPlayer& otherPlayer = &chosenPlayer == first.get() ? *second : *first;

  chosenPlayer.Quit();
  const MprisSong next = ReadMprisSong(bus_);
  EXPECT_EQ(next.BusName, otherPlayer.BusName());
  EXPECT_NE(next.SongKey, chosen.SongKey);

  otherPlayer.Quit();
  EXPECT_EQ(ReadMprisSong(bus_).SongKey, kNotFound);
}

TEST_F(MprisOnBus, APlayerThatHangsHoldsTheReadUpOnlyBriefly) {
  const auto hung = Start(song_);
  const auto playing = Start(otherSong_, true);
  hung->Hang();
  ASSERT_TRUE(playing->Command(QStringLiteral("Play"), QStringLiteral("Playing")));

  QElapsedTimer elapsed;
  elapsed.start();
  const MprisSong song = ReadMprisSong(bus_);
  const qint64 took = elapsed.elapsed();
  EXPECT_EQ(song.SongKey, kOtherSong);
  // The bus's own time-out would be 25 s; the reader gives all players 200 ms
  // together. The margin is for loaded test machines.
  EXPECT_LT(took, 2000);
}

TEST_F(MprisOnBus, ThePollLooksUpTheBusPlayersSong) {
  const auto player = Start(song_);
  TestServices t;
  Services services{t.store, t.settings, t.browser, t.fetcher, t.messages, t.windows, bus_};
  MainState state;
  state.mprisItem.checked = true;
  state.onlineModeItem.checked = true;

  PollPlayer(state, services);

  EXPECT_EQ(state.lastPlayerSong, kSong);
  EXPECT_EQ(state.currentSongKey, kSong);
  ASSERT_EQ(t.browser.navigated.size(), 1);
  EXPECT_TRUE(t.browser.navigated[0].startsWith(SearchUrlPrefix(services)));
  EXPECT_EQ(state.playingTrack.songKey, kSong);
  EXPECT_EQ(state.playingTrack.album, "Smoke");
  EXPECT_GT(state.playingTrack.lengthMicroseconds, 0);
}

TEST_F(MprisOnBus, TheCompanionToolPrintsTheAnswer) {
  const auto player = Start(song_);

  CliRun run = RunCli({QStringLiteral("title"), QStringLiteral("mpris")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(QString::fromUtf8(run.out), kSong + u'\n');

  run = RunCli({QStringLiteral("title"), QStringLiteral("mpris"), QStringLiteral("--json")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QJsonObject answer = QJsonDocument::fromJson(run.out).object();
  EXPECT_EQ(answer.value(u"songKey").toString(), kSong);
  EXPECT_EQ(answer.value(u"busName").toString(), player->BusName());
  EXPECT_EQ(answer.value(u"album").toString(), "Smoke");
  EXPECT_NEAR(answer.value(u"lengthMicroseconds").toDouble(), 2e6, 5e4);

  EXPECT_EQ(RunCli({QStringLiteral("title"), QStringLiteral("mpris"), QStringLiteral("--xml")}).exitCode, 2);
}

// Without a session bus, or with no D-Bus daemon behind the address, the
// reader answers as a player reader does when its player is not there.
TEST_F(MprisOnBus, NoBusMeansNoPlayer) {
  const auto player = Start(song_);  // on the private bus, which the tool must not reach
  QProcessEnvironment nowhere = QProcessEnvironment::systemEnvironment();
  nowhere.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                 QStringLiteral("unix:path=") + dir_.filePath(QStringLiteral("no-bus-here")));
  // No address, no bus in the runtime folder, no display to start one for.
  QProcessEnvironment unset = QProcessEnvironment::systemEnvironment();
  unset.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  unset.remove(QStringLiteral("DISPLAY"));
  unset.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
  for (const QProcessEnvironment& environment : {nowhere, unset}) {
    SCOPED_TRACE(environment.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("no address"))
                     .toStdString());
    CliRun run = RunCli({QStringLiteral("title"), QStringLiteral("mpris")}, {}, kCantavoCli, environment);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out), kNotFound + u'\n');

    run = RunCli({QStringLiteral("title"), QStringLiteral("mpris"), QStringLiteral("--json")}, {},
                 kCantavoCli, environment);
    const QJsonObject answer = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(answer.value(u"songKey").toString(), kNotFound);
    EXPECT_EQ(answer.value(u"busName").toString(), "");
  }
}

}  // namespace
