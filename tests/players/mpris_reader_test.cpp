#include "players/MprisChoice.h"
#include "players/MprisReader.h"
#include "players/PlayerReaders.h"
#include "support/Doubles.h"

#include <gtest/gtest.h>

namespace {

const QString kNotFound = QString::fromLatin1(kWindowNotFound);

MprisPlayer Player(const char* busName, const char* owner, const char* status) {
  MprisPlayer player;
  player.busName = QStringLiteral("org.mpris.MediaPlayer2.") + QString::fromLatin1(busName);
  player.owner = QString::fromLatin1(owner);
  player.playbackStatus = QString::fromLatin1(status);
  return player;
}

TEST(MprisSongKey, JoinsArtistsAndTitle) {
  struct Case {
    QStringList artists;
    QString title;
    QString expected;
  };
  const Case cases[] = {
      {{"Cedar Ash"}, "Winter Ledger", "Cedar Ash - Winter Ledger"},
      {{"Cedar Ash", "Smoke Choir"}, "Winter Ledger", "Cedar Ash, Smoke Choir - Winter Ledger"},
      {{"", "Smoke Choir", ""}, "Winter Ledger", "Smoke Choir - Winter Ledger"},
      // Keys are taken as sent: no trimming, no change of case.
      {{" cedar ash"}, "winter ledger ", " cedar ash - winter ledger "},
      // A radio stream: no artist, the whole song in the title.
      {{}, "Cedar Ash - Winter Ledger", "Cedar Ash - Winter Ledger"},
      {{""}, "A - B - C", "A - B - C"},
      {{}, "Winter Ledger", kNotFound},
      {{}, " - Winter Ledger", kNotFound},
      {{}, "Cedar Ash - ", kNotFound},
      {{}, "Cedar Ash-Winter Ledger", kNotFound},
      {{"Cedar Ash"}, "", kNotFound},
      {{}, "", kNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.artists.join(u'|') + u'/' + c.title).toStdString());
    EXPECT_EQ(MprisSongKey(c.artists, c.title), c.expected);
  }
}

TEST(ChooseMprisPlayer, TakesAPlayingPlayer) {
  struct Case {
    const char* name;
    QList<MprisPlayer> players;
    QString previousOwner;
    QString expected;  // bus name of the choice; "" for none
  };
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<MprisPlayer> chosen = ChooseMprisPlayer(c.players, c.previousOwner);
    EXPECT_EQ(chosen ? chosen->busName : QString(), c.expected);
  }
}

TEST(ReadMprisSong, FollowsTheChosenPlayerFromReadToRead) {
  FakeMprisBus bus;
  MprisPlayer b = Player("b", ":1.2", "Playing");
  b.artists = QStringList{QStringLiteral("Cedar Ash")};
  b.title = QStringLiteral("Winter Ledger");
  b.album = QStringLiteral("Smoke");
  b.lengthMicroseconds = 2000000;
  MprisPlayer a = Player("a", ":1.1", "Paused");
  a.artists = QStringList{QStringLiteral("Other")};
  a.title = QStringLiteral("Song");
  bus.players = {a, b};

  MprisSong song = ReadMprisSong(bus);
  EXPECT_EQ(song.SongKey, "Cedar Ash - Winter Ledger");
  EXPECT_EQ(song.BusName, "org.mpris.MediaPlayer2.b");
  EXPECT_EQ(song.Album, "Smoke");
  EXPECT_EQ(song.LengthMicroseconds, 2000000);

  // a starts too and comes first by name, but b still plays: b stays.
  bus.players[0].playbackStatus = QStringLiteral("Playing");
  EXPECT_EQ(ReadMprisSong(bus).SongKey, "Cedar Ash - Winter Ledger");

  bus.players[1].playbackStatus = QStringLiteral("Paused");
  EXPECT_EQ(ReadMprisSong(bus).SongKey, "Other - Song");

  // Nothing plays: the memory goes, and then a comes first again.
  bus.players[0].playbackStatus = QStringLiteral("Stopped");
  song = ReadMprisSong(bus);
  EXPECT_EQ(song.SongKey, kNotFound);
  EXPECT_EQ(song.BusName, "");
  EXPECT_EQ(bus.chosenOwner, "");
}

TEST(ReadMprisSong, APlayingPlayerWithoutASongIsNotFound) {
  FakeMprisBus bus;
  MprisPlayer player = Player("a", ":1.1", "Playing");
  player.title = QStringLiteral("Jingle");
  bus.players = {player};
  const MprisSong song = ReadMprisSong(bus);
  EXPECT_EQ(song.SongKey, kNotFound);
  EXPECT_EQ(song.BusName, "org.mpris.MediaPlayer2.a");
}

}  // namespace
