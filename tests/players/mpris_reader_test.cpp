/*
 * Checks the way from what players report to the one song that is shown. MprisSongOf turns a
 * single player's fields into artist, title, key and length; ChooseMprisPlayer picks which player
 * counts; ReadMprisSong does both against a bus and remembers the chosen connection there between
 * reads. The first two are tested with tables of cases, the last with a fake bus whose players are
 * changed between calls.
 */
#include "players/MprisChoice.h"
#include "players/MprisMetadata.h"
#include "players/MprisReader.h"
#include "players/PlayerReaders.h"
#include "support/Doubles.h"

#include <gtest/gtest.h>

namespace {

// The key of a song that was not found, as a QString so that it compares directly with SongKey.
const QString kNotFound = QString::fromLatin1(kWindowNotFound);

QString BusName(const char* program) {
  return QStringLiteral("org.mpris.MediaPlayer2.") + QLatin1StringView(program);
}

// The owner is a connection's unique name, so two players made with the same owner stand for one
// program under two bus names.
MprisPlayer Player(const char* program, const char* owner, const char* status) {
  MprisPlayer player;
  player.busName = BusName(program);
  player.owner = QString::fromLatin1(owner);
  player.playbackStatus = QString::fromLatin1(status);
  return player;
}

// What each shape of metadata names: its artist and title ("" for none), and
// the length that goes with the song.
TEST(MprisSongOf, ReadsTheShapesRealPlayersSend) {
  // The cases name the player's fields in designated initializers, which have to follow the order
  // in which MprisPlayer declares them. A field that is left out keeps its default.
  struct Case {
    const char* name;
    MprisPlayer player;
    QString artist, title;
    // Zero says that no length goes with the song. The radio cases give the player 42000000 and
    // still expect 0, because the length reported for a stream is not that of the song. The same
    // 42000000 with a file URL is kept, and so is a browser's 215000000 although its page is at an
    // https address.
    qint64 length = 0;
  };
  // Over such a URL the tags may hold the station. With "Radio Zeta" as the artist, a title of
  // "Cedar Ash - Winter Ledger" is split and replaces it; with "Radio Zeta" as the title and no
  // artist, the song comes from streamTitle. A streamTitle without the separator, "Morning Show",
  // is no song, so the title stays "Radio Zeta".
  const QString radio = QStringLiteral("http://radio.test/zeta");
  // A title counts as a file name only if it matches the last part of the percent-decoded URL. "7.
  // Cedar Ash - Winter Ledger.MP3" then loses its extension and track number before it is split.
  // Up to three digits are a track number: "003 " goes, but "1999 - " stays and "1999" becomes the
  // artist. With the URL ending in "other.flac" nothing is cut, and the title keeps its ".flac".
  const Case cases[] = {
      {"tags",
       {.artists = {"Cedar Ash"}, .title = "Winter Ledger", .lengthMicroseconds = 215000000},
       "Cedar Ash",
       "Winter Ledger",
       215000000},
      {"two artists",
       {.artists = {"Cedar Ash", "Smoke Choir"}, .title = "Winter Ledger"},
       "Cedar Ash, Smoke Choir",
       "Winter Ledger"},
      {"empty artist names name nobody",
       {.artists = {"", "Smoke Choir", ""}, .title = "Winter Ledger"},
       "Smoke Choir",
       "Winter Ledger"},
      {"an artist with the separator in it",
       {.artists = {"Earth - Wind"}, .title = "Fire"},
       "Earth - Wind",
       "Fire"},
      {"no artist: the whole song in the title",
       {.title = "Cedar Ash - Winter Ledger"},
       "Cedar Ash",
       "Winter Ledger"},
      {"no artist: split at the first separator", {.artists = {""}, .title = "A - B - C"}, "A", "B - C"},
      {"no artist, no separator", {.title = "Winter Ledger"}, "", "Winter Ledger"},
      {"nothing before the separator", {.title = " - Winter Ledger"}, "", "- Winter Ledger"},
      {"nothing after the separator", {.title = "Cedar Ash - "}, "", "Cedar Ash -"},
      {"no spaces round the dash", {.title = "Cedar Ash-Winter Ledger"}, "", "Cedar Ash-Winter Ledger"},
      {"no title", {.artists = {"Cedar Ash"}}, "Cedar Ash", ""},

      {"white space trimmed and made one",
       {.artists = {" Cedar\t Ash\n"}, .title = "  Winter \n\r Ledger\u0007"},
       "Cedar Ash",
       "Winter Ledger"},
      {"a newline as the separator's spaces",
       {.title = "Cedar Ash\n-\nWinter Ledger"},
       "Cedar Ash",
       "Winter Ledger"},
      {"letter case kept",
       {.artists = {"cedar ash"}, .title = "WINTER LEDGER"},
       "cedar ash",
       "WINTER LEDGER"},

      {"radio in a key of the player's own (VLC)",
       {.busName = BusName("vlc"),
        .title = "Radio Zeta",
        .url = radio,
        .streamTitle = "Cedar Ash - Winter Ledger"},
       "Cedar Ash",
       "Winter Ledger"},
      {"radio in a key of the player's own (cmus)",
       {.busName = BusName("cmus"),
        .title = "Radio Zeta",
        .url = radio,
        .streamTitle = " Cedar Ash -\nWinter Ledger"},
       "Cedar Ash",
       "Winter Ledger"},
      {"a stream title that is no song",
       {.busName = BusName("vlc"), .title = "Radio Zeta", .url = radio, .streamTitle = "Morning Show"},
       "",
       "Radio Zeta"},
      {"a stream title gives way to the artist",
       {.artists = {"Cedar Ash"}, .title = "Winter Ledger", .streamTitle = "Smoke Choir - Iron Gate"},
       "Cedar Ash",
       "Winter Ledger"},

      {"radio with the station as the artist (Audacious)",
       {.busName = BusName("audacious"),
        .artists = {"Radio Zeta"},
        .title = "Cedar Ash - Winter Ledger",
        .lengthMicroseconds = 42000000,
        .url = radio},
       "Cedar Ash",
       "Winter Ledger"},
      {"https radio, and a length that is not the song's",
       {.artists = {"Radio Zeta"},
        .title = "Winter Ledger",
        .lengthMicroseconds = 42000000,
        .url = "HTTPS://radio.test/"},
       "Radio Zeta",
       "Winter Ledger"},
      {"a local file keeps its length and artist",
       {.artists = {"Radio Zeta"},
        .title = "Cedar Ash - Winter Ledger",
        .lengthMicroseconds = 42000000,
        .url = "file:///music/song.ogg"},
       "Radio Zeta",
       "Cedar Ash - Winter Ledger",
       42000000},

      {"the artist repeated in the title (Strawberry)",
       {.busName = BusName("strawberry"), .artists = {"Radio Guy"}, .title = "Radio Guy - Radio Song"},
       "Radio Guy",
       "Radio Song"},
      {"the artist repeated, nothing after it",
       {.artists = {"Radio Guy"}, .title = "Radio Guy - "},
       "Radio Guy",
       "Radio Guy -"},

      {"the file name as the title",
       {.title = "10_No Tag Artist - No Tag Song.flac",
        .url = "file:///music/10_No%20Tag%20Artist%20-%20No%20Tag%20Song.flac"},
       "No Tag Artist",
       "No Tag Song"},
      {"a track number with a dot, an extension in capitals",
       {.title = "7. Cedar Ash - Winter Ledger.MP3",
        .url = "file:///m/7.%20Cedar%20Ash%20-%20Winter%20Ledger.MP3"},
       "Cedar Ash",
       "Winter Ledger"},
      {"a track number with a dash",
       {.title = "03 - Cedar Ash - Winter Ledger.opus",
        .url = "file:///m/03%20-%20Cedar%20Ash%20-%20Winter%20Ledger.opus"},
       "Cedar Ash",
       "Winter Ledger"},
      {"a track number with a space, and an artist tag",
       {.artists = {"Cedar Ash"},
        .title = "003 Winter Ledger.ogg",
        .url = "file:///m/003%20Winter%20Ledger.ogg"},
       "Cedar Ash",
       "Winter Ledger"},
      {"four digits are no track number",
       {.title = "1999 - Cedar Ash - Winter Ledger.wav",
        .url = "file:///m/1999%20-%20Cedar%20Ash%20-%20Winter%20Ledger.wav"},
       "1999",
       "Cedar Ash - Winter Ledger"},
      {"a title that is not the file name is kept",
       {.title = "Cedar Ash - Winter Ledger.flac", .url = "file:///m/other.flac"},
       "Cedar Ash",
       "Winter Ledger.flac"},
      {"the file name of a stream",
       {.title = "01 Cedar Ash - Winter Ledger.mp3",
        .url = "http://radio.test/01%20Cedar%20Ash%20-%20Winter%20Ledger.mp3"},
       "Cedar Ash",
       "Winter Ledger"},

      {"a browser's page title",
       {.busName = BusName("chromium.instance4321"),
        .artists = {"Cedar Ash Official"},
        .title = "Cedar Ash - Winter Ledger (Official Video) - YouTube",
        .lengthMicroseconds = 215000000,
        .url = "https://www.youtube.test/watch?v=x"},
       "Cedar Ash",
       "Winter Ledger",
       215000000},
      {"decorations in any case and bracket",
       {.busName = BusName("firefox.instance_1_84"),
        .title = "Cedar Ash - Winter Ledger [official video] (OFFICIAL MUSIC VIDEO) (Lyric Video) "
                 "(lyrics) (Audio) (hd) (4K) - youtube"},
       "Cedar Ash",
       "Winter Ledger"},
      {"a title without the separator keeps the channel",
       {.busName = BusName("plasma-browser-integration"),
        .artists = {"Cedar Ash"},
        .title = "Winter Ledger (HD)"},
       "Cedar Ash",
       "Winter Ledger"},
      {"other brackets stay",
       {.busName = BusName("brave.instance7"),
        .artists = {"Cedar Ash"},
        .title = "Winter Ledger (Live) [Remix]"},
       "Cedar Ash",
       "Winter Ledger (Live) [Remix]"},
      {"a player that is no browser keeps the page's decorations",
       {.busName = BusName("vivaldiplayer"),
        .artists = {"Cedar Ash"},
        .title = "Winter Ledger (HD) - YouTube"},
       "Cedar Ash",
       "Winter Ledger (HD) - YouTube"},
  };
  // The bus name decides whether page decorations are cut. Under "chromium.instance4321" both
  // "(Official Video)" and "- YouTube" go, and the artist in the title replaces the channel "Cedar
  // Ash Official". Under "vivaldiplayer", which only begins like a browser's name, "Winter Ledger
  // (HD) - YouTube" stays whole. Brackets that tell versions apart, such as "(Live)", stay in a
  // browser too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without an artist the title is split at its first separator, so "A - B - C" gives "A" and "B
    // - C". Both sides must hold something: " - Winter Ledger" stays one title, trimmed to "-
    // Winter Ledger", with no artist. For a local player with an artist tag the title is left
    // whole, unless it begins by repeating that artist, as in "Radio Guy - Radio Song".
    const MprisSong song = MprisSongOf(c.player);
    EXPECT_EQ(song.Artist, c.artist);
    EXPECT_EQ(song.Title, c.title);
    // A key needs both halves. With only one of them the key says not found, yet Artist and Title
    // still carry what there was, as "Winter Ledger" alone does.
    const bool found = !c.artist.isEmpty() && !c.title.isEmpty();
    EXPECT_EQ(song.SongKey, found ? c.artist + QStringLiteral(" - ") + c.title : kNotFound);
    EXPECT_EQ(song.LengthMicroseconds, c.length);
    // The URL is passed on just as the player gave it, still percent-encoded and with "HTTPS" in
    // capitals, whether or not a song was found.
    EXPECT_EQ(song.Url, c.player.url);
  }
}

TEST(ChooseMprisPlayer, TakesAPlayingPlayer) {
  struct Case {
    const char* name;
    QList<MprisPlayer> players;
    // The connection chosen last time, not a bus name; "" when there is none to remember.
    QString previousOwner;
    QString expected;  // bus name of the choice; "" for none
  };
  // The order of the list does not matter: of c, a and b, with a paused, b is taken as the first
  // playing one by name. The previous owner beats that order only while it plays. Proxies are
  // never taken, not even when the previous owner ":1.5" is the proxy's own connection or when
  // nothing else plays. They are matched by their whole name, so "playerctldx" is an ordinary
  // player.
  const Case cases[] = {
      {"no players", {}, "", ""},
      {"none playing", {Player("a", ":1.1", "Paused"), Player("b", ":1.2", "Stopped")}, ":1.1", ""},
      {"the first playing one in name order",
       {Player("c", ":1.3", "Playing"), Player("a", ":1.1", "Paused"), Player("b", ":1.2", "Playing")},
       "",
       "org.mpris.MediaPlayer2.b"},
      {"the previous choice while it plays",
       {Player("a", ":1.1", "Playing"), Player("b", ":1.2", "Playing")},
       ":1.2",
       "org.mpris.MediaPlayer2.b"},
      {"the previous choice has paused",
       {Player("a", ":1.1", "Playing"), Player("b", ":1.2", "Paused")},
       ":1.2",
       "org.mpris.MediaPlayer2.a"},
      {"the previous choice has left",
       {Player("b", ":1.2", "Playing"), Player("c", ":1.3", "Playing")},
       ":1.1",
       "org.mpris.MediaPlayer2.b"},
      {"a player with two names counts once, under the first",
       {Player("vlc.instance7", ":1.4", "Playing"), Player("vlc", ":1.4", "Playing")},
       "",
       "org.mpris.MediaPlayer2.vlc"},
      {"status is case-sensitive", {Player("a", ":1.1", "playing")}, "", ""},
      {"proxies that repeat a player's song are passed over",
       {Player("vlc", ":1.7", "Playing"), Player("playerctld", ":1.5", "Playing"),
        Player("osdlyrics", ":1.6", "Playing")},
       ":1.5",
       "org.mpris.MediaPlayer2.vlc"},
      {"a proxy alone", {Player("playerctld", ":1.5", "Playing")}, "", ""},
      {"a name that only starts like a proxy's",
       {Player("playerctldx", ":1.5", "Playing"), Player("vlc", ":1.7", "Playing")},
       "",
       "org.mpris.MediaPlayer2.playerctldx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<MprisPlayer> chosen = ChooseMprisPlayer(c.players, c.previousOwner);
    // A null QString equals an empty one, so no choice at all matches an expected "".
    EXPECT_EQ(chosen ? chosen->busName : QString(), c.expected);
  }
}

TEST(ReadMprisSong, FollowsTheChosenPlayerFromReadToRead) {
  // Holds the players and also, in chosenOwner, the memory that passes from one read to the next,
  // so every step below has to use this same bus.
  FakeMprisBus bus;
  MprisPlayer b = Player("b", ":1.2", "Playing");
  b.artists = QStringList{QStringLiteral("Cedar Ash")};
  b.title = QStringLiteral("Winter Ledger");
  b.album = QStringLiteral("Smoke");
  b.lengthMicroseconds = 2000000;
  MprisPlayer a = Player("a", ":1.1", "Paused");
  a.artists = QStringList{QStringLiteral("Other")};
  a.title = QStringLiteral("Song");
  // The steps below change the players by position: 0 is a, 1 is b.
  bus.players = {a, b};

  // Only b plays, so it is chosen although a comes first by name, and its connection is remembered
  // for the next read.
  MprisSong song = ReadMprisSong(bus);
  EXPECT_EQ(song.SongKey, "Cedar Ash - Winter Ledger");
  EXPECT_EQ(song.BusName, "org.mpris.MediaPlayer2.b");
  EXPECT_EQ(song.Album, "Smoke");
  EXPECT_EQ(song.LengthMicroseconds, 2000000);

  // a starts too and comes first by name, but b still plays: b stays.
  bus.players[0].playbackStatus = QStringLiteral("Playing");
  EXPECT_EQ(ReadMprisSong(bus).SongKey, "Cedar Ash - Winter Ledger");

  // The remembered player no longer plays, which leaves a as the only choice.
  bus.players[1].playbackStatus = QStringLiteral("Paused");
  EXPECT_EQ(ReadMprisSong(bus).SongKey, "Other - Song");

  // Nothing plays: the memory goes, and then a comes first again.
  bus.players[0].playbackStatus = QStringLiteral("Stopped");
  song = ReadMprisSong(bus);
  EXPECT_EQ(song.SongKey, kNotFound);
  EXPECT_EQ(song.BusName, "");
  // An owner left here would let that player win over an earlier name once both play again.
  EXPECT_EQ(bus.chosenOwner, "");
}

TEST(ReadMprisSong, APlayingPlayerWithoutASongIsNotFound) {
  FakeMprisBus bus;
  MprisPlayer player = Player("a", ":1.1", "Playing");
  // No artist and no separator to split at, so there is a title but no song.
  player.title = QStringLiteral("Jingle");
  bus.players = {player};
  const MprisSong song = ReadMprisSong(bus);
  EXPECT_EQ(song.SongKey, kNotFound);
  // The bus name is still filled in, which tells a playing player without a song from no player at
  // all, where it is empty.
  EXPECT_EQ(song.BusName, "org.mpris.MediaPlayer2.a");
}

}  // namespace
