/*
 * Drives the player cache by hand, with no bus behind it: a list of names makes players unread, an
 * answer with properties moves them from Unread() to Players(), and later signals either amend
 * what is kept or send a player back to be read again. Each test builds its own cache, so the
 * order of the calls is the whole scenario. A connection is known by its unique name, such as
 * ":1.4", and that is what decides whether an answer or a signal counts for a player.
 */
#include "players/MprisPlayerCache.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::Literals::StringLiterals;

const QString kMpv = u"org.mpris.MediaPlayer2.mpv"_s;
const QString kVlc = u"org.mpris.MediaPlayer2.vlc"_s;
const QString kVlcInstance = u"org.mpris.MediaPlayer2.vlc.instance7"_s;

// Has the track id as well as the artist and title, so it stands for whole metadata. A map with
// the title alone is not merged into what is kept but has the player read afresh.
QVariantMap Track(const QString& artist, const QString& title) {
  return {{u"mpris:trackid"_s, u"/track/1"_s},
          {u"xesam:artist"_s, QStringList{artist}},
          {u"xesam:title"_s, title}};
}

QVariantMap Playing(const QString& artist, const QString& title) {
  return {{u"PlaybackStatus"_s, u"Playing"_s}, {u"Metadata"_s, Track(artist, title)}};
}

// Keeps the order of the players, so comparing the result checks their order too.
QStringList BusNames(const QList<MprisPlayer>& players) {
  QStringList names;
  for (const MprisPlayer& player : players) names.append(player.busName);
  return names;
}

TEST(MprisPlayerCache, ListedPlayersAreReadAndKeptAsTheyAnswered) {
  MprisPlayerCache cache;
  EXPECT_FALSE(cache.Listed());
  // Only kVlc and kMpv are players here: the daemon's own name, a unique name and the bare prefix
  // with nothing after it must all be dropped.
  cache.OnNames({u"org.freedesktop.DBus"_s, u":1.4"_s, kVlc, kMpv, u"org.mpris.MediaPlayer2"_s});
  EXPECT_TRUE(cache.Listed());
  // In name order, although the list gave vlc first.
  EXPECT_EQ(cache.Unread(), (QStringList{kMpv, kVlc}));
  EXPECT_TRUE(cache.Players().isEmpty());

  cache.OnProperties(kMpv, u":1.4"_s, Playing(u"Cedar Ash"_s, u"Winter Ledger"_s));
  EXPECT_EQ(cache.Unread(), QStringList{kVlc});
  // Stops the test on failure, because first() must not be called on an empty list.
  ASSERT_EQ(cache.Players().size(), 1);
  const MprisPlayer mpv = cache.Players().first();
  EXPECT_EQ(mpv.busName, kMpv);
  EXPECT_EQ(mpv.owner, u":1.4"_s);
  EXPECT_EQ(mpv.playbackStatus, u"Playing"_s);
  EXPECT_EQ(mpv.artists, QStringList{u"Cedar Ash"_s});
  EXPECT_EQ(mpv.title, u"Winter Ledger"_s);

  // A later list drops who is not on it and keeps what the others said.
  cache.OnNames({kMpv});
  EXPECT_TRUE(cache.Unread().isEmpty());
  EXPECT_EQ(BusNames(cache.Players()), QStringList{kMpv});
  EXPECT_EQ(cache.Players().first().title, u"Winter Ledger"_s);
}

// What PropertiesChanged does to a player that was read: Playing "Cedar Ash -
// Winter Ledger" under the connection ":1.4".
TEST(MprisPlayerCache, APlayersSignalChangesWhatItSaidOrHasItReadAfresh) {
  struct Case {
    const char* name;
    QString sender;
    QVariantMap changed;
    QStringList invalidated;
    bool readAfresh;
    // Cases that are read afresh leave these empty, as the loop moves on before comparing them.
    QString status{}, title{};  // as kept, when not read afresh
  };
  const QString kept = u"Winter Ledger"_s;
  // An invalidated property is known to have changed, but not to what. For Metadata and
  // PlaybackStatus the kept value is then stale and the player must be read again, while Position
  // or a changed Volume leaves it as it was. A signal from ":1.9" is ignored altogether, its
  // invalidated Metadata included, since ":1.4" holds the name.
  const Case cases[] = {
      {"a new track",
       u":1.4"_s,
       {{u"Metadata"_s, Track(u"Smoke Choir"_s, u"Iron Gate"_s)}},
       {},
       false,
       u"Playing"_s,
       u"Iron Gate"_s},
      {"a new status", u":1.4"_s, {{u"PlaybackStatus"_s, u"Paused"_s}}, {}, false, u"Paused"_s, kept},
      {"no track any more", u":1.4"_s, {{u"Metadata"_s, QVariantMap()}}, {}, false, u"Playing"_s, {}},
      {"another property", u":1.4"_s, {{u"Volume"_s, 0.5}}, {u"Position"_s}, false, u"Playing"_s, kept},
      {"another connection's signal",
       u":1.9"_s,
       {{u"PlaybackStatus"_s, u"Paused"_s}},
       {u"Metadata"_s},
       false,
       u"Playing"_s,
       kept},
      {"a part of the metadata",
       u":1.4"_s,
       {{u"Metadata"_s, QVariantMap{{u"xesam:title"_s, u"Iron Gate"_s}}}},
       {},
       true},
      {"metadata that is no map", u":1.4"_s, {{u"Metadata"_s, u"Smoke Choir - Iron Gate"_s}}, {}, true},
      {"the metadata changed, value not sent", u":1.4"_s, {}, {u"Metadata"_s}, true},
      {"the status changed, value not sent", u":1.4"_s, {}, {u"PlaybackStatus"_s}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MprisPlayerCache cache;
    cache.OnNames({kMpv});
    cache.OnProperties(kMpv, u":1.4"_s, Playing(u"Cedar Ash"_s, kept));

    cache.OnPropertiesChanged(c.sender, c.changed, c.invalidated);

    if (c.readAfresh) {
      // Until the new answer comes, the player is also gone from Players(), so nobody sees the
      // stale song.
      EXPECT_EQ(cache.Unread(), QStringList{kMpv});
      EXPECT_TRUE(cache.Players().isEmpty());
      continue;
    }
    EXPECT_TRUE(cache.Unread().isEmpty());
    ASSERT_EQ(cache.Players().size(), 1);
    EXPECT_EQ(cache.Players().first().playbackStatus, c.status);
    EXPECT_EQ(cache.Players().first().title, c.title);
  }
}

TEST(MprisPlayerCache, AConnectionsSignalSpeaksForEveryNameItHolds) {
  MprisPlayerCache cache;
  cache.OnNames({kVlc, kVlcInstance, kMpv});
  for (const QString& name : {kVlc, kVlcInstance})
    cache.OnProperties(name, u":1.5"_s, Playing(u"Cedar Ash"_s, u"Winter Ledger"_s));
  cache.OnProperties(kMpv, u":1.6"_s, Playing(u"Cedar Ash"_s, u"Winter Ledger"_s));

  // The signal names a connection and no bus name, so this one call must stop both vlc names on
  // ":1.5" and leave mpv on ":1.6" playing.
  cache.OnPropertiesChanged(u":1.5"_s, {{u"PlaybackStatus"_s, u"Stopped"_s}}, {});

  for (const MprisPlayer& player : cache.Players())
    EXPECT_EQ(player.playbackStatus, player.owner == u":1.5"_s ? u"Stopped"_s : u"Playing"_s)
        << player.busName.toStdString();
}

TEST(MprisPlayerCache, NamesThatComeChangeHandsAndGo) {
  MprisPlayerCache cache;
  // Starts from an empty list, so that mpv can only get in through OnOwnerChanged.
  cache.OnNames({});
  cache.OnOwnerChanged(u"org.example.Other"_s, u":1.3"_s);
  cache.OnOwnerChanged(kMpv, u":1.7"_s);
  EXPECT_EQ(cache.Unread(), QStringList{kMpv});
  cache.OnProperties(kMpv, u":1.7"_s, Playing(u"Cedar Ash"_s, u"Winter Ledger"_s));
  EXPECT_EQ(BusNames(cache.Players()), QStringList{kMpv});

  // Another connection takes the name: what the first one said no longer counts,
  // nor does a late answer of it.
  cache.OnOwnerChanged(kMpv, u":1.9"_s);
  EXPECT_TRUE(cache.Players().isEmpty());
  cache.OnProperties(kMpv, u":1.7"_s, Playing(u"Cedar Ash"_s, u"Winter Ledger"_s));
  // Still unread: the answer came from ":1.7", but ":1.9" holds the name by now.
  EXPECT_EQ(cache.Unread(), QStringList{kMpv});
  cache.OnProperties(kMpv, u":1.9"_s, Playing(u"Smoke Choir"_s, u"Iron Gate"_s));
  ASSERT_EQ(cache.Players().size(), 1);
  EXPECT_EQ(cache.Players().first().owner, u":1.9"_s);
  EXPECT_EQ(cache.Players().first().title, u"Iron Gate"_s);

  // An empty owner means that the name was given up. The answer after it comes too late and must
  // not bring the player back.
  cache.OnOwnerChanged(kMpv, {});
  cache.OnProperties(kMpv, u":1.9"_s, Playing(u"Smoke Choir"_s, u"Iron Gate"_s));
  EXPECT_TRUE(cache.Players().isEmpty());
  EXPECT_TRUE(cache.Unread().isEmpty());
}

}  // namespace
