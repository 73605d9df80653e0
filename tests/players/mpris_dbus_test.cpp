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
#include "support/FakeMprisPlayer.h"
#include "support/FixtureWeb.h"
#include "support/MpvPlayer.h"
#include "support/MusicFiles.h"
#include "support/ScopedEnv.h"
#include "support/SessionBus.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

namespace {

// What the reader gives as the song key when it can name no playing song.
const QString kNotFound = QString::fromLatin1(kWindowNotFound);
const QString kSong = QStringLiteral("Cedar Ash - Winter Ledger");
const QString kOtherSong = QStringLiteral("Smoke Choir - Iron Gate");

// MPRIS players own names under this prefix, which is how they are found on the bus.
QString BusName(const char* program) {
  return QStringLiteral("org.mpris.MediaPlayer2.") + QLatin1StringView(program);
}

// The address a player gives for a local file.
QString FileUrl(const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

// What `cantavo-cli title mpris --json` answers now.
QJsonObject MprisAnswer() {
  // The tool runs as a process of its own, so it knows nothing of what the fixture's bus_ has read
  // before.
  const CliRun run = RunCli({QStringLiteral("title"), QStringLiteral("mpris"), QStringLiteral("--json")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  return QJsonDocument::fromJson(run.out).object();
}

// The song and the player that an answer names; no length for a stream.
struct NamedSong {
  QString busName, artist, title;
  std::optional<double> lengthSeconds;
  QString url;
};

// Compares the tool's JSON with the expected song. The key is not given separately but joined from
// artist and title, so the two forms of the answer must agree.
void ExpectSong(const QJsonObject& answer, const NamedSong& song) {
  EXPECT_EQ(answer.value(u"busName").toString(), song.busName);
  EXPECT_EQ(answer.value(u"songKey").toString(), song.artist + QStringLiteral(" - ") + song.title);
  EXPECT_EQ(answer.value(u"artist").toString(), song.artist);
  EXPECT_EQ(answer.value(u"title").toString(), song.title);
  // A missing key would give an undefined value, for which isNull() is false, so a stream's answer
  // must carry an explicit null. The fallback of -1 makes a length that is no number fail the
  // comparison with the expected seconds.
  const QJsonValue length = answer.value(u"length_seconds");
  if (song.lengthSeconds)
    EXPECT_NEAR(length.toDouble(-1), *song.lengthSeconds, 0.05);
  else
    EXPECT_TRUE(length.isNull()) << QJsonDocument(answer).toJson().toStdString();
  EXPECT_EQ(answer.value(u"url").toString(), song.url);
}

class MprisOnBus : public ::testing::Test {
protected:
  void SetUp() override {
    TestApplication();
    // A failed assertion in SetUp keeps the test body from running, so no test starts without the
    // bus, the plugin or its songs.
    ASSERT_FALSE(PrivateBus().Address().isEmpty()) << "dbus-daemon did not start";
    ASSERT_FALSE(MpvPlayer::PluginPath().isEmpty()) << "the mpv-mpris plugin is not installed";
    ASSERT_TRUE(dir_.isValid());
    // Only this song has an album, which the tests of the album field rely on.
    ASSERT_TRUE(MpvPlayer::MakeSong(song_, {"Cedar Ash", "Winter Ledger", "Smoke"}));
    ASSERT_TRUE(MpvPlayer::MakeSong(otherSong_, {"Smoke Choir", "Iron Gate", {}}));
  }

  // A player on the song that is on the bus, or a failed test.
  std::unique_ptr<MpvPlayer> Start(const QString& song, bool paused = false) {
    auto player = std::make_unique<MpvPlayer>(song, paused);
    // A function that returns a value cannot use ASSERT, so a player that never came is recorded
    // as a failure and still returned.
    EXPECT_FALSE(player->BusName().isEmpty()) << "mpv did not come onto the bus";
    return player;
  }

  // What one background read (the window's tick) answers.
  QList<MprisPlayer> ReadInBackground() {
    // The optional keeps "no answer yet" apart from an answer with no players in it, which is a
    // valid one.
    std::optional<QList<MprisPlayer>> answer;
    bus_.SetPlayersHandler([&](const QList<MprisPlayer>& players) { answer = players; });
    bus_.RequestPlayers();
    EXPECT_TRUE(SpinUntil([&] { return answer.has_value(); }));
    // The handler refers to a local of this function, so it must be gone before the function
    // returns, or a late answer would write to a dead variable.
    bus_.SetPlayersHandler({});
    return answer.value_or(QList<MprisPlayer>());
  }

  // Background reads one after another until they name the song `expected`.
  // The bus tells of a change by a signal, which comes a moment after it.
  bool BackgroundReadsName(const QString& expected) {
    // The loop reads at least once and gives up after the time limit. Each read runs the event
    // loop while it waits, which also lets the players' signals come in.
    const QDeadlineTimer deadline(kSignalTimeLimit);
    do {
      // This form picks the song from the list it is given, by the same rules the window uses on
      // an answer.
      if (ReadMprisSong(bus_, ReadInBackground()).SongKey == expected) return true;
    } while (!deadline.hasExpired());
    return false;
  }

  static constexpr std::chrono::seconds kSignalTimeLimit{5};

  // Members are initialised in the order they are declared, so the folder must stand before the
  // two paths made from it.
  QTemporaryDir dir_;
  QString song_ = dir_.filePath(QStringLiteral("song.ogg"));
  QString otherSong_ = dir_.filePath(QStringLiteral("other.ogg"));
  // Each test gets a new one, so no player or song read in one test carries over to the next,
  // while the reads within a test share it.
  SessionMprisBus bus_;
};

TEST_F(MprisOnBus, ReadsThePlayingSongUntilThePlayerPauses) {
  const auto player = Start(song_);

  MprisSong song = ReadMprisSong(bus_);
  EXPECT_EQ(song.SongKey, kSong);
  EXPECT_EQ(song.BusName, player->BusName());
  EXPECT_EQ(song.Album, "Smoke");
  // Two seconds in microseconds, give or take 0.05 s.
  EXPECT_NEAR(double(song.LengthMicroseconds), 2e6, 5e4);

  ASSERT_TRUE(player->Command(QStringLiteral("Pause"), QStringLiteral("Paused")));
  // A paused player counts as no player: the bus name is emptied along with the key.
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
  // Without an artist tag the title is taken as the whole key if it names both artist and song.
  // The second file's title becomes "tagged.ogg", which names no artist, so no song is found.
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
  struct Case {
    const char* name;
    QJsonObject properties;
    QString expected;
    qint64 expectedLength = 0;
  };
  // A value of the wrong type is treated as absent and does not spoil the rest. The artist 7 is
  // dropped and the title alone gives the key; the length "long" reads as 0.
  const Case cases[] = {
      {"one artist as a text",
       FakeMprisPlayer::Playing(
           {{"xesam:artist", "Cedar Ash"}, {"xesam:title", "Winter Ledger"}, {"mpris:length", 215000000}}),
       kSong, 215000000},
      {"an artist that is no text, and a length that is no number",
       FakeMprisPlayer::Playing({{"xesam:artist", 7}, {"xesam:title", kOtherSong}, {"mpris:length", "long"}}),
       kOtherSong},
      {"metadata that is no map",
       {{"PlaybackStatus", "Playing"}, {"Metadata", "Cedar Ash - Winter Ledger"}},
       kNotFound},
      {"no metadata", {{"PlaybackStatus", "Playing"}}, kNotFound},
      {"a status that is no text",
       {{"PlaybackStatus", 1}, {"Metadata", QJsonObject{{"xesam:title", kSong}}}},
       kNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass takes the same bus name, so the fake must go out of scope before the next one is
    // made.
    FakeMprisPlayer player(QStringLiteral("org.mpris.MediaPlayer2.scripted"), c.properties);
    ASSERT_TRUE(player.Ready());
    const MprisSong song = ReadMprisSong(bus_);
    EXPECT_EQ(song.SongKey, c.expected);
    EXPECT_EQ(song.LengthMicroseconds, c.expectedLength);
  }
}

TEST_F(MprisOnBus, FollowsThePlayingOneOfTwoPlayers) {
  // The paused player starts first, so a reader that took the first player to arrive would name
  // the wrong song.
  const auto paused = Start(song_, true);
  const auto playing = Start(otherSong_);
  MprisSong song = ReadMprisSong(bus_);
  EXPECT_EQ(song.SongKey, kOtherSong);
  EXPECT_EQ(song.BusName, playing->BusName());

  // Both play now: the reader stays with the one it followed.
  ASSERT_TRUE(paused->Command(QStringLiteral("Play"), QStringLiteral("Playing")));
  EXPECT_EQ(ReadMprisSong(bus_).SongKey, kOtherSong);

  // The followed player has paused, and only now does the reader move to the other one.
  ASSERT_TRUE(playing->Command(QStringLiteral("Pause"), QStringLiteral("Paused")));
  EXPECT_EQ(ReadMprisSong(bus_).SongKey, kSong);
}

TEST_F(MprisOnBus, APlayerThatLeavesTheBusIsNoLongerRead) {
  const auto first = Start(song_);
  const auto second = Start(otherSong_);
  const MprisSong chosen = ReadMprisSong(bus_);
  ASSERT_NE(chosen.SongKey, kNotFound);
  // Both play and either may be chosen first, so the test learns from the answer which one to
  // close.
  MpvPlayer& chosenPlayer = chosen.BusName == first->BusName() ? *first : *second;
  MpvPlayer& otherPlayer = &chosenPlayer == first.get() ? *second : *first;

  // The second player is still playing, so the next read must move on to it instead of reporting
  // that nothing plays.
  chosenPlayer.Quit();
  const MprisSong next = ReadMprisSong(bus_);
  EXPECT_EQ(next.BusName, otherPlayer.BusName());
  EXPECT_NE(next.SongKey, chosen.SongKey);

  otherPlayer.Quit();
  EXPECT_EQ(ReadMprisSong(bus_).SongKey, kNotFound);
}

TEST_F(MprisOnBus, APlayerThatHangsHoldsTheReadUpOnlyBriefly) {
  const auto hung = Start(song_);
  // The second player stays paused until the first has stopped answering. No read is made before
  // that, so the reader holds nothing about the hung player that could stand in for its answer.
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

// The window's tick only asks; the look is taken on the answer, which a hung
// player delays without holding the event loop up in between.
TEST_F(MprisOnBus, TheTickLooksUpTheSongOnTheBusAnswerWhileTheLoopRuns) {
  const auto hung = Start(song_);
  const auto playing = Start(otherSong_, true);
  hung->Hang();
  ASSERT_TRUE(playing->Command(QStringLiteral("Play"), QStringLiteral("Playing")));
  TestServices t;
  // The services are put together by hand so that the real bus takes the place of the test one;
  // the rest are the usual doubles.
  Services services{t.store, t.settings, t.browser, t.fetcher, t.messages, t.windows, bus_};
  MainState state;
  // This picks the MPRIS player as the source, and online mode lets a song with no stored lyrics
  // go on to a search.
  state.mprisItem.checked = true;
  state.onlineModeItem.checked = true;
  state.pollTimer.enabled = true;
  int answers = 0;
  // Connects the answer to the lookup as the window does: the tick sends the request, and the song
  // is looked up in this handler.
  bus_.SetPlayersHandler([&](const QList<MprisPlayer>& players) {
    ++answers;
    OnMprisPlayersRead(state, services, players);
  });

  OnPollTick(state, services);
  bool turnedWhileOut = false;
  // A zero timer fires on an early turn of the event loop. The hung player holds the answer back
  // for longer than that, so the timer must still find no answer.
  QTimer::singleShot(0, [&] { turnedWhileOut = answers == 0; });
  EXPECT_EQ(answers, 0);
  ASSERT_TRUE(SpinUntil([&] { return answers > 0; }));

  EXPECT_TRUE(turnedWhileOut);
  EXPECT_EQ(state.lastPlayerSong, kOtherSong);
  EXPECT_EQ(state.currentSongKey, kOtherSong);
  // One search shows that the song was looked up once, on the answer, and not also by the tick.
  EXPECT_EQ(t.browser.navigated.size(), 1);
  // bus_ outlives the locals that the handler refers to, so the handler is removed before they go.
  bus_.SetPlayersHandler({});
}

// The background read keeps the player names from the bus's signals: players
// that come and go after the first read are seen by the reads after it.
TEST_F(MprisOnBus, BackgroundReadsSeePlayersComeAndGo) {
  // Reads until the names match or time runs out, then returns the last names read, so that a
  // failure shows what was on the bus. They are sorted because the order of the players on the bus
  // is not part of the check.
  const auto namesBecome = [&](const QStringList& expected) {
    QStringList names;
    const QDeadlineTimer deadline(kSignalTimeLimit);
    do {
      names.clear();
      for (const MprisPlayer& player : ReadInBackground()) names.append(player.busName);
      names.sort();
    } while (names != expected && !deadline.hasExpired());
    return names;
  };
  // This first read is made with no player present, so the ones below can only be known from what
  // comes afterwards.
  EXPECT_EQ(namesBecome({}), QStringList());

  const auto first = Start(song_);
  EXPECT_EQ(namesBecome({first->BusName()}), QStringList{first->BusName()});
  auto second = Start(otherSong_);
  QStringList both{first->BusName(), second->BusName()};
  both.sort();
  EXPECT_EQ(namesBecome(both), both);
  second->Quit();
  EXPECT_EQ(namesBecome({first->BusName()}), QStringList{first->BusName()});

  // A read asked for while another is out supersedes it: one answer, the newer one's.
  QList<QList<MprisPlayer>> answers;
  // Each answer is kept, so a second one would be counted and not just overwrite the first.
  bus_.SetPlayersHandler([&](const QList<MprisPlayer>& players) { answers.append(players); });
  const qsizetype before = answers.size();
  bus_.RequestPlayers();
  bus_.RequestPlayers();
  // Waiting for two full time limits leaves an answer to the first request ample time to arrive,
  // if there were one.
  SpinFor(SessionMprisBus::kReadTimeLimit * 2);
  EXPECT_EQ(answers.size(), before + 1);
  bus_.SetPlayersHandler({});
}

// Once read, a player is not asked again: its signal tells of the next song,
// and the reads go on without asking it also once it has stopped answering.
TEST_F(MprisOnBus, BackgroundReadsTakeASongChangeFromThePlayersSignal) {
  // The second song gives Next a track to go to.
  MpvPlayer player(QStringList{song_, otherSong_});
  ASSERT_FALSE(player.BusName().isEmpty()) << "mpv did not come onto the bus";
  ASSERT_TRUE(BackgroundReadsName(kSong));

  ASSERT_TRUE(player.Call(QStringLiteral("Next")));
  EXPECT_TRUE(BackgroundReadsName(kOtherSong));
  // The player can no longer be asked, so the song named below can only be what was learned from
  // its signal. One read is enough, since the loop above has already seen that signal's effect.
  player.Hang();
  EXPECT_EQ(ReadMprisSong(bus_, ReadInBackground()).SongKey, kOtherSong);
}

// A name that passes from one connection to another is the new one's player.
TEST_F(MprisOnBus, BackgroundReadsReadAPlayerWhoseNameChangesHandsAfresh) {
  const QString name = BusName("scripted");
  // The artist is a list here, the form MPRIS prescribes; other tests send it as a plain text.
  const QJsonObject song{{"xesam:artist", QJsonArray{"Cedar Ash"}}, {"xesam:title", "Winter Ledger"}};
  const QJsonObject otherSong{{"xesam:artist", QJsonArray{"Smoke Choir"}}, {"xesam:title", "Iron Gate"}};
  FakeMprisPlayer first(name, FakeMprisPlayer::Playing(song));
  ASSERT_TRUE(first.Ready());
  ASSERT_TRUE(BackgroundReadsName(kSong));

  // The first fake is still alive when the second takes the name over, so what was kept for the
  // name belongs to the wrong connection and must be dropped.
  FakeMprisPlayer second(name, FakeMprisPlayer::Playing(otherSong));
  ASSERT_TRUE(second.Ready());
  EXPECT_TRUE(BackgroundReadsName(kOtherSong));
}

// A player that says its metadata changed without saying all of it is asked.
TEST_F(MprisOnBus, BackgroundReadsAskAPlayerThatLeavesItsChangeUntold) {
  struct Case {
    const char* name;
    QJsonObject changed;
    QStringList invalidated;
  };
  // Both artist and title change, but the signal tells less. In the second case it sends only the
  // new title: adding that to the old artist would give "Cedar Ash - Iron Gate", a song that
  // nobody plays. So partial metadata must lead to a new question to the player.
  const Case cases[] = {
      {"the metadata named, not sent", {}, {QStringLiteral("Metadata")}},
      {"a part of the metadata", {{"Metadata", QJsonObject{{"xesam:title", "Iron Gate"}}}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMprisPlayer player(BusName("scripted"),
                           FakeMprisPlayer::Playing({{"xesam:artist", QJsonArray{"Cedar Ash"}},
                                                     {"xesam:title", "Winter Ledger"}}));
    ASSERT_TRUE(player.Ready());
    ASSERT_TRUE(BackgroundReadsName(kSong));

    // The first argument is what the player answers from now on; the other two are what its signal
    // says about the change.
    ASSERT_TRUE(player.Change(
        FakeMprisPlayer::Playing({{"xesam:artist", QJsonArray{"Smoke Choir"}}, {"xesam:title", "Iron Gate"}}),
        c.changed, c.invalidated));
    EXPECT_TRUE(BackgroundReadsName(kOtherSong));
  }
}

TEST_F(MprisOnBus, ThePollLooksUpTheBusPlayersSong) {
  const auto player = Start(song_);
  TestServices t;
  Services services{t.store, t.settings, t.browser, t.fetcher, t.messages, t.windows, bus_};
  MainState state;
  state.mprisItem.checked = true;
  state.onlineModeItem.checked = true;

  // PollPlayer reads the bus within the call, unlike the window's tick, so the state can be
  // checked right after it without running the event loop.
  PollPlayer(state, services);

  EXPECT_EQ(state.lastPlayerSong, kSong);
  EXPECT_EQ(state.currentSongKey, kSong);
  // The next line takes the first address, so an empty list has to stop the test here.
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
  // The plain form is the key and one line end, with nothing around it.
  EXPECT_EQ(QString::fromUtf8(run.out), kSong + u'\n');

  const QJsonObject answer = MprisAnswer();
  // The length appears twice in the JSON: as 2.0 seconds here and as about 2,000,000 microseconds
  // below.
  ExpectSong(answer, {player->BusName(), "Cedar Ash", "Winter Ledger", 2.0, FileUrl(song_)});
  EXPECT_EQ(answer.value(u"album").toString(), "Smoke");
  EXPECT_NEAR(answer.value(u"lengthMicroseconds").toDouble(), 2e6, 5e4);

  // An option the tool does not know ends it with 2, whereas finding no player still ends it with
  // 0.
  EXPECT_EQ(RunCli({QStringLiteral("title"), QStringLiteral("mpris"), QStringLiteral("--xml")}).exitCode, 2);
}

// The shapes of metadata that real players send and mpv does not, each from a
// player of its own on the bus.
TEST_F(MprisOnBus, TheCompanionToolNamesTheSongOfEachShapeOfMetadata) {
  struct Player {
    QString busName;
    QJsonObject metadata;
  };
  struct Case {
    const char* name;
    // A list, because the case of the proxies needs three players at once.
    std::vector<Player> players;
    NamedSong expected;
  };
  const QString radio = QStringLiteral("http://radio.test/zeta");
  const QString video = QStringLiteral("https://www.youtube.test/watch?v=x");
  const QJsonObject song{{"xesam:artist", QJsonArray{"Cedar Ash"}}, {"xesam:title", "Winter Ledger"}};
  // The VLC and cmus radios name the station in the title, so the song comes from the player's own
  // key. For Audacious the station is the artist: the title is split and the length of 42 s is
  // dropped. A web address alone does not drop it, as the YouTube page keeps its 215 s. There the
  // title wins over the channel "Cedar Ash Official" once "(Official Video)" and "- YouTube" are
  // cut off. The Firefox title names no artist, so the artist tag is used. White space shrinks to
  // single spaces, and the escape character goes.
  const Case cases[] = {
      {"radio with the song in a key of the player's own (VLC)",
       {{BusName("vlc"),
         {{"xesam:title", "Radio Zeta"},
          {"vlc:nowplaying", "Cedar Ash - Winter Ledger"},
          {"xesam:url", radio}}}},
       {BusName("vlc"), "Cedar Ash", "Winter Ledger", std::nullopt, radio}},
      {"radio with the song in a key of the player's own (cmus)",
       {{BusName("cmus"),
         {{"xesam:title", "Radio Zeta"},
          {"cmus:stream_title", "Smoke Choir - Iron Gate"},
          {"xesam:url", radio}}}},
       {BusName("cmus"), "Smoke Choir", "Iron Gate", std::nullopt, radio}},
      {"radio with the station as the artist (Audacious)",
       {{BusName("audacious"),
         {{"xesam:artist", QJsonArray{"Radio Zeta"}},
          {"xesam:title", "Cedar Ash - Winter Ledger"},
          {"xesam:url", radio},
          {"mpris:length", 42000000}}}},
       {BusName("audacious"), "Cedar Ash", "Winter Ledger", std::nullopt, radio}},
      {"the artist repeated in the title (Strawberry)",
       {{BusName("strawberry"),
         {{"xesam:artist", QJsonArray{"Radio Guy"}},
          {"xesam:title", "Radio Guy - Radio Song"},
          {"mpris:length", 180000000}}}},
       {BusName("strawberry"), "Radio Guy", "Radio Song", 180.0, ""}},
      {"a browser's page title",
       {{BusName("chromium.instance4321"),
         {{"xesam:artist", QJsonArray{"Cedar Ash Official"}},
          {"xesam:title", "Cedar Ash - Winter Ledger (Official Video) - YouTube"},
          {"xesam:url", video},
          {"mpris:length", 215000000}}}},
       {BusName("chromium.instance4321"), "Cedar Ash", "Winter Ledger", 215.0, video}},
      {"a browser's decorations in another case",
       {{BusName("firefox.instance_1_84"),
         {{"xesam:artist", QJsonArray{"Smoke Choir"}},
          {"xesam:title", "Iron Gate [LYRIC VIDEO] (hd) - youtube"}}}},
       {BusName("firefox.instance_1_84"), "Smoke Choir", "Iron Gate", std::nullopt, ""}},
      {"white space and control characters",
       {{BusName("quodlibet"),
         {{"xesam:artist", QJsonArray{" Cedar\tAsh  "}}, {"xesam:title", "Winter\r\n Ledger\u001b"}}}},
       {BusName("quodlibet"), "Cedar Ash", "Winter Ledger", std::nullopt, ""}},
      {"proxies that repeat the player's song",
       {{BusName("playerctld"), song}, {BusName("osdlyrics"), song}, {BusName("vlc"), song}},
       {BusName("vlc"), "Cedar Ash", "Winter Ledger", std::nullopt, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Holds the case's players on the bus until the tool has answered.
    std::vector<std::unique_ptr<FakeMprisPlayer>> players;
    // They come onto the bus in the order listed, so both proxies are there before vlc and must
    // still be passed over.
    for (const Player& player : c.players) {
      players.push_back(
          std::make_unique<FakeMprisPlayer>(player.busName, FakeMprisPlayer::Playing(player.metadata)));
      ASSERT_TRUE(players.back()->Ready()) << player.busName.toStdString();
    }
    ExpectSong(MprisAnswer(), c.expected);
  }
}

// mpv sends two of the shapes itself: an untagged file's name as the title,
// and a stream's tags with the station as the artist.
TEST_F(MprisOnBus, TheCompanionToolNamesTheSongOfAnUntaggedFileAndOfAStream) {
  // The leading track number and the extension are not part of the song: "10_No Tag Artist" must
  // give the artist "No Tag Artist". Unlike "tagged.ogg", this name holds both an artist and a
  // title.
  const QString untagged = dir_.filePath(QStringLiteral("10_No Tag Artist - No Tag Song.ogg"));
  ASSERT_TRUE(MpvPlayer::MakeSong(untagged, {}));
  {
    // The inner scope ends this player before the stream's player starts, so only one song is
    // playing at each answer.
    const auto player = Start(untagged);
    ExpectSong(MprisAnswer(), {player->BusName(), "No Tag Artist", "No Tag Song", 2.0, FileUrl(untagged)});
  }

  const QString web = dir_.filePath(QStringLiteral("web"));
  ASSERT_TRUE(QDir().mkpath(web + QStringLiteral("/radio.test")));
  ASSERT_TRUE(MpvPlayer::MakeSong(web + QStringLiteral("/radio.test/zeta.ogg"),
                                  {"Radio Zeta", "Cedar Ash - Winter Ledger", {}}));
  FixtureWeb server(web);
  const ScopedProxy direct(std::nullopt);
  const QString stream = server.UrlFor(QStringLiteral("radio.test"), QStringLiteral("/zeta.ogg"));
  const auto player = Start(stream);
  // The file behind the address is an ordinary short song, yet it is played as a stream, so the
  // answer gives no length.
  ExpectSong(MprisAnswer(), {player->BusName(), "Cedar Ash", "Winter Ledger", std::nullopt, stream});
}

// Without a session bus, or with no D-Bus daemon behind the address, the
// reader answers as a player reader does when its player is not there.
TEST_F(MprisOnBus, NoBusMeansNoPlayer) {
  const auto player = Start(song_);  // on the private bus, which the tool must not reach
  QProcessEnvironment nowhere = QProcessEnvironment::systemEnvironment();
  // Nothing creates this socket in the temporary folder, so connecting to it fails.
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
    // Having no bus is not an error for the tool: it ends with 0 and prints the same text as when
    // no player plays.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out), kNotFound + u'\n');

    run = RunCli({QStringLiteral("title"), QStringLiteral("mpris"), QStringLiteral("--json")}, {},
                 kCantavoCli, environment);
    const QJsonObject answer = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(answer.value(u"songKey").toString(), kNotFound);
    EXPECT_EQ(answer.value(u"busName").toString(), "");
  }
}

// The lyrics the music holds, looked up for what the player plays now, with
// online mode on and nothing asked of the web.
TEST_F(MprisOnBus, TheCompanionToolLooksUpTheLyricsThatThePlayingMusicHolds) {
  const QString web = dir_.filePath(QStringLiteral("web-log"));
  // A working web server stands behind both the search and the lyrics service, so a request made
  // by mistake would be answered and logged, not lost.
  FixtureWeb server(QStringLiteral(CANTAVO_FIXTURES_DIR "/web"), web);
  const ScopedProxy proxy(server.ProxyUrl());
  // The tool inherits these two folders, so it keeps its lyrics and settings inside the temporary
  // folder and leaves the user's own alone.
  const ScopedEnv data("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toLocal8Bit());
  const ScopedEnv config("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toLocal8Bit());
  ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("config/Cantavo"))));
  {
    // The block closes the file, so the settings are on disk before the tool first reads them.
    QFile settings(dir_.filePath(QStringLiteral("config/Cantavo/Cantavo.conf")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Settings]\nSearchHost=search.cantavo.test\nLrclibAddress=" +
                   server.UrlFor(QStringLiteral("lrclib.test"), QStringLiteral("/api")).toUtf8() +
                   "\nUseLrclib=True\n");
  }
  const QString lyricsFolder = dir_.filePath(QStringLiteral("data/Cantavo/lyrics/"));
  // The times make this synced lyrics. The plain text expected below is the same two lines without
  // the times.
  const QString lrc = QStringLiteral("[00:00.50]Ash on the ledger\n[00:01.50]Snow on the cedar");

  const QString flac = dir_.filePath(QStringLiteral("flac.flac"));
  ASSERT_TRUE(MakeMusic(flac, QStringLiteral("Flac Artist"), QStringLiteral("Flac Song")));
  ASSERT_TRUE(AddLyricsTag(flac, LyricsTag::VorbisLyrics, QStringLiteral("Lyrics in FLAC")));
  const QString mp3 = dir_.filePath(QStringLiteral("mp3.mp3"));
  ASSERT_TRUE(MakeMusic(mp3, QStringLiteral("Mp3 Artist"), QStringLiteral("Mp3 Song")));
  ASSERT_TRUE(AddLyricsTag(mp3, LyricsTag::Uslt, QStringLiteral("Lyrics in USLT")));
  // This song gets no lyrics tag. Its lyrics are in the file next to it with the same base name,
  // beside.lrc.
  const QString beside = dir_.filePath(QStringLiteral("beside.ogg"));
  ASSERT_TRUE(MakeMusic(beside, QStringLiteral("Ogg Artist"), QStringLiteral("Ogg Song")));
  {
    QFile file(dir_.filePath(QStringLiteral("beside.lrc")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lrc.toUtf8());
  }

  struct Case {
    QString music;  // played by mpv; "" for the fake player
    QString key, answered, text;
    bool synced;
  };
  // One case for each place the lyrics can come from: two kinds of tag, the file beside the music,
  // and the player's own metadata. Only the last two hold times, so only they count as synced.
  const Case cases[] = {
      {flac, "Flac Artist - Flac Song", "tags", "Lyrics in FLAC", false},
      {mp3, "Mp3 Artist - Mp3 Song", "tags", "Lyrics in USLT", false},
      {beside, "Ogg Artist - Ogg Song", "sidecar", "Ash on the ledger\r\nSnow on the cedar", true},
      {{}, "Fake Artist - Fake Song", "player", "Ash on the ledger\r\nSnow on the cedar", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    // Just one of the two is set in each pass, and it goes at the end of the pass, so the next
    // case finds its own player alone on the bus.
    std::unique_ptr<MpvPlayer> mpv;
    std::unique_ptr<FakeMprisPlayer> fake;
    if (c.music.isEmpty()) {
      // This player gives no address of a music file, so its metadata is the only place the lyrics
      // can come from.
      fake = std::make_unique<FakeMprisPlayer>(
          BusName("fake"), FakeMprisPlayer::Playing({{"xesam:artist", QJsonArray{"Fake Artist"}},
                                                     {"xesam:title", "Fake Song"},
                                                     {"xesam:asText", lrc}}));
      ASSERT_TRUE(fake->Ready());
    } else {
      mpv = Start(c.music);
    }
    // Online mode is on, so it is the lyrics found in the music that keep the lookup from the web,
    // not a setting.
    const CliLookupRun run = RunCliLookup({QStringLiteral("--player"), QStringLiteral("mpris"),
                                           QStringLiteral("--online"), QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.json.value(u"key").toString(), c.key);
    EXPECT_EQ(run.json.value(u"outcome").toString(), "found");
    EXPECT_EQ(run.json.value(u"answered").toString(), c.answered);
    EXPECT_EQ(run.json.value(u"synced_stored").toBool(), c.synced);
    EXPECT_EQ(run.json.value(u"text").toString(), c.text);
    // The file is named after the song key and ends with a line end that the printed text does not
    // have.
    QFile stored(lyricsFolder + c.key + QStringLiteral(".mll"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(stored.readAll()), c.text + QStringLiteral("\r\n"));
    // The timed version is kept in a second file, which must be there for synced lyrics and must
    // not be there for the others.
    EXPECT_EQ(QFile::exists(lyricsFolder + c.key + QStringLiteral(".lrc")), c.synced);

    // Stored, so the song is not read again.
    const CliLookupRun again = RunCliLookup({QStringLiteral("--player"), QStringLiteral("mpris"),
                                             QStringLiteral("--offline"), QStringLiteral("--json")});
    // The player still plays and its music still holds the lyrics, so the answer "store" shows
    // that the stored file is tried first.
    EXPECT_EQ(again.json.value(u"answered").toString(), "store");
  }
  // Checked after all the cases, so the empty log covers each lookup above.
  EXPECT_EQ(server.RequestLog(), "");

  // The players of the loop are gone by now. With no song to look up the lookup ends with 1, where
  // the title command would end with 0.
  const CliLookupRun nobody =
      RunCliLookup({QStringLiteral("--player"), QStringLiteral("mpris"), QStringLiteral("--json")});
  EXPECT_EQ(nobody.exitCode, 1);
}

}  // namespace
