/*
 * Runs single polls of the player against in-memory doubles and checks what they leave in
 * MainState and in the browser double's list of addresses. The window title or the bus player
 * supplies the song, PollPlayer compares it with the keys in the state, and a lookup shows as one
 * address navigated to. The table tests build fresh state and services for each case, while
 * PollAndSearchTest keeps one pair across several polls and manual searches. A look at the bus on
 * the timer's tick takes two calls in order, OnPollTick to ask and OnMprisPlayersRead to use the
 * answer.
 */
#include "lookup/PollPlayer.h"
#include "lookup/StartLookup.h"
#include "players/PlayerReaders.h"
#include "support/Doubles.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>
#include <optional>

namespace {
using namespace Qt::Literals::StringLiterals;

// Has to stand above both case tables: they copy it while they are initialised, and that runs in
// order of definition.
const QString kNotFound = QString::fromLatin1(kWindowNotFound);

// One poll: the state before it and what it must leave. Cases are written with designated
// initialisers, so they name only what matters to them, and in the order of the members here.
struct PollCase {
  const char* name;
  bool busy = false;
  bool winamp = false, wmp = false, xmplay = false;                 // the checked player items
  // An empty string is not the same as nullopt: it stands for a window whose title is empty, which
  // gives the song "", while no window gives kNotFound.
  std::optional<QString> winampTitle{}, wmpTitle{}, xmplayTitle{};  // nullopt: no such window
  QString lastPlayerSong{};                                         // before the poll
  QString currentKey{};
  // The song the player was giving when a manual search was made; empty when none is recorded.
  // While the player still gives that song, the poll leaves the searched song alone.
  QString playerSongAtSearch{};
  QString expectedLastPlayerSong{};
  // An engaged but empty value expects a lookup for the key "", as in the first of the empty-title
  // cases.
  std::optional<QString> expectedLookup{};  // the key looked up; nullopt: none
};

// The rule behind the table: a song that was read is looked up when it differs, case included,
// from both currentKey and playerSongAtSearch. With X current and Y recorded, title Y gives no
// lookup and title Z does. The empty title follows the same rule: it differs from X and Y, but
// equals an empty currentKey or an empty record. kNotFound is never looked up. Winamp titles lose
// their number and suffix, so "1. A - B - Winamp" gives "A - B".
const PollCase kCases[] = {
    {.name = "browser busy: nothing is read",
     .busy = true,
     .winamp = true,
     .winampTitle = "1. A - B - Winamp",
     .lastPlayerSong = "old",
     .currentKey = "X",
     .expectedLastPlayerSong = "old"},
    {.name = "player window missing",
     .winamp = true,
     .lastPlayerSong = "A - B",
     .currentKey = "X",
     .expectedLastPlayerSong = kNotFound},
    {.name = "player idle",
     .winamp = true,
     .winampTitle = "Winamp 5.2",
     .currentKey = "X",
     .expectedLastPlayerSong = kNotFound},
    {.name = "a new song",
     .winamp = true,
     .winampTitle = "1. A - B - Winamp",
     .currentKey = "X",
     .expectedLastPlayerSong = "A - B",
     .expectedLookup = "A - B"},
    {.name = "the current song plays on",
     .winamp = true,
     .winampTitle = "1. A - B - Winamp",
     .currentKey = "A - B",
     .expectedLastPlayerSong = "A - B"},
    {.name = "comparisons are case-sensitive",
     .xmplay = true,
     .xmplayTitle = "a - b",
     .currentKey = "A - B",
     .playerSongAtSearch = "A - b",
     .expectedLastPlayerSong = "a - b",
     .expectedLookup = "a - b"},
    {.name = "manual search for X while the player plays Y",
     .xmplay = true,
     .xmplayTitle = "Y",
     .currentKey = "X",
     .playerSongAtSearch = "Y",
     .expectedLastPlayerSong = "Y"},
    {.name = "after a manual search the player moves on to Z",
     .xmplay = true,
     .xmplayTitle = "Z",
     .currentKey = "X",
     .playerSongAtSearch = "Y",
     .expectedLastPlayerSong = "Z",
     .expectedLookup = "Z"},
    {.name = "a manual search ended without lyrics",
     .xmplay = true,
     .xmplayTitle = "Y",
     .currentKey = "X",
     .playerSongAtSearch = "",
     .expectedLastPlayerSong = "Y",
     .expectedLookup = "Y"},
    {.name = "no player checked, at start-up",
     .winampTitle = "1. A - B - Winamp",
     .xmplayTitle = "C - D",
     .expectedLastPlayerSong = ""},
    {.name = "no player checked, the label keeps its text",
     .winampTitle = "1. C - D - Winamp",
     .lastPlayerSong = "A - B",
     .currentKey = "A - B",
     .expectedLastPlayerSong = "A - B"},
    {.name = "the later checked player overwrites the earlier one",
     .winamp = true,
     .wmp = true,
     .winampTitle = "1. A - B - Winamp",
     .currentKey = "X",
     .expectedLastPlayerSong = kNotFound},
    {.name = "empty title, current key and playerSongAtSearch both set",
     .wmp = true,
     .wmpTitle = "",
     .lastPlayerSong = "A - B",
     .currentKey = "X",
     .playerSongAtSearch = "Y",
     .expectedLastPlayerSong = "",
     .expectedLookup = ""},
    {.name = "empty title, no current key",
     .wmp = true,
     .wmpTitle = "",
     .currentKey = "",
     .playerSongAtSearch = "Y",
     .expectedLastPlayerSong = ""},
    {.name = "empty title, no player song recorded at a search",
     .wmp = true,
     .wmpTitle = "",
     .currentKey = "X",
     .playerSongAtSearch = "",
     .expectedLastPlayerSong = ""},
};

TEST(PollPlayer, DecidesWhetherTheSongNeedsALookup) {
  for (const PollCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // New doubles for each case, so that the addresses counted below come from this poll alone.
    TestServices t;
    t.browser.busy = c.busy;
    // A window is registered even when its player is not checked; those cases show that an
    // unchecked player's title is ignored.
    if (c.winampTitle) t.windows.SetWindow(QStringLiteral("Winamp v1.x"), *c.winampTitle);
    if (c.wmpTitle) t.windows.SetWindow(QStringLiteral("WMP Skin Host"), *c.wmpTitle);
    if (c.xmplayTitle) t.windows.SetWindow(QStringLiteral("XMPLAY-MAIN"), *c.xmplayTitle);

    MainState state;
    state.winampItem.checked = c.winamp;
    state.wmpItem.checked = c.wmp;
    state.xmplayItem.checked = c.xmplay;
    state.onlineModeItem.checked = true;  // so that a lookup shows as a search sent
    state.lastPlayerSong = c.lastPlayerSong;
    state.currentSongKey = c.currentKey;
    state.playerSongAtSearch = c.playerSongAtSearch;

    PollPlayer(state, t.services);

    EXPECT_EQ(state.lastPlayerSong, c.expectedLastPlayerSong);
    // Holds for the busy case too: a poll that reads nothing must still leave the timer running
    // for the next one.
    EXPECT_TRUE(state.pollTimer.enabled);
    // A lookup for another player song ends what the last manual search recorded.
    EXPECT_EQ(state.playerSongAtSearch, c.expectedLookup ? QString() : c.playerSongAtSearch);
    if (c.expectedLookup) {
      // ASSERT, because the next line reads element 0. A failure here ends the whole test, so the
      // cases after it do not run.
      ASSERT_EQ(t.browser.navigated.size(), 1);
      // Only the start of the address is compared; the key that was looked up is checked through
      // currentSongKey.
      EXPECT_TRUE(t.browser.navigated[0].startsWith(SearchUrlPrefix(t.services)));
      EXPECT_EQ(state.currentSongKey, *c.expectedLookup);
    } else {
      EXPECT_TRUE(t.browser.navigated.isEmpty()) << t.browser.navigated.join(u'\n').toStdString();
      EXPECT_EQ(state.currentSongKey, c.currentKey);
    }
  }
}

// The player's songs over several ticks, with manual searches between them.
class PollAndSearchTest : public ::testing::Test {
protected:
  // XMPlay serves here because its title is taken as the song unchanged, so the tests can pass a
  // key as the title.
  PollAndSearchTest() {
    state.xmplayItem.checked = true;
    state.onlineModeItem.checked = true;
  }
  // One tick of the player: sets the title, then polls once.
  void PlayerPlays(const QString& songKey) {
    t.windows.SetWindow(QStringLiteral("XMPLAY-MAIN"), songKey);
    PollPlayer(state, t.services);
  }
  // The last argument marks the lookup as made by hand, which records the player's song at that
  // moment. A failed ASSERT leaves only this helper; the calling test goes on.
  void SearchByHand(const QString& songKey) {
    ASSERT_EQ(StartLookup(state, t.services, songKey, true), LookupOutcome::SearchSent);
  }

  TestServices t;
  MainState state;
};

// The search for X records Y, so the next poll with Y keeps X. Z differs from both, is looked up
// and clears the record.
TEST_F(PollAndSearchTest, ThePlayersSongAtASearchIsFollowedAgainOnceThePlayerHasMovedOn) {
  PlayerPlays(u"Y - Song"_s);
  SearchByHand(u"X - Searched"_s);
  PlayerPlays(u"Y - Song"_s);
  EXPECT_EQ(state.currentSongKey, u"X - Searched"_s);
  PlayerPlays(u"Z - Song"_s);
  EXPECT_EQ(state.currentSongKey, u"Z - Song"_s);
  // Y is looked up again only because the record was cleared at Z; had it stayed, this poll would
  // take Y for the song searched over and keep Z.
  PlayerPlays(u"Y - Song"_s);
  EXPECT_EQ(state.currentSongKey, u"Y - Song"_s);
}

TEST_F(PollAndSearchTest, ManualSearchesInARowStayWhileThePlayerKeepsItsSong) {
  PlayerPlays(u"Alpha - Song"_s);
  SearchByHand(u"Beta - Song"_s);
  SearchByHand(u"Gamma - Song"_s);
  PlayerPlays(u"Alpha - Song"_s);
  EXPECT_EQ(state.currentSongKey, u"Gamma - Song"_s);
  // One search each for Alpha, Beta and Gamma; the last poll adds none, since Alpha is still the
  // song recorded at the search.
  EXPECT_EQ(t.browser.navigated.size(), 3);
}

TEST(PollPlayer, TimerTickPolls) {
  TestServices t;
  t.windows.SetWindow(QStringLiteral("XMPLAY-MAIN"), QStringLiteral("Metallica - One"));
  MainState state;
  state.xmplayItem.checked = true;
  state.onlineModeItem.checked = true;
  state.pollTimer.enabled = true;

  // With no bus player checked the tick does the whole look itself, and no answer has to follow.
  OnPollTick(state, t.services);

  EXPECT_EQ(state.currentSongKey, "Metallica - One");
  EXPECT_EQ(t.browser.navigated.size(), 1);
  EXPECT_TRUE(state.pollTimer.enabled);
}

TEST(PollPlayer, StoredSongIsShownFromTheStoreWithOnlineModeOff) {
  TestServices t;
  // The result is false when the song was stored, and the checks below depend on that.
  ASSERT_FALSE(t.store.Save(QStringLiteral("Metallica - One"), QStringLiteral("Lyrics")));
  t.windows.SetWindow(QStringLiteral("Winamp v1.x"), QStringLiteral("12. Metallica - One - Winamp"));
  MainState state;
  state.winampItem.checked = true;

  PollPlayer(state, t.services);

  // The text was saved without a line ending and comes back from the store with one.
  EXPECT_EQ(state.lyricsView.text, "Lyrics\r\n");
  EXPECT_EQ(state.currentSongKey, "Metallica - One");
  EXPECT_EQ(state.caption, "Metallica - One");
  EXPECT_TRUE(t.browser.navigated.isEmpty());
}

// One look at the bus, run by both roads below, so its expectations must hold for either.
struct MprisPollCase {
  const char* name;
  bool busy = false;
  bool winamp = false, mpris = false;
  std::optional<QString> winampTitle{};
  // When false the player stays on the bus but reports "Paused", which must count as no song and
  // give kNotFound.
  bool playing = true;  // the one player on the bus
  QString currentKey{};
  QString expectedLastPlayerSong{};
  bool expectLookup = false;
  // When false the details must have been cleared, except in the busy case, where the poll touches
  // nothing and the old ones stay.
  bool expectTrack = false;  // playingTrack holds the bus player's details
  // Counts blocking reads on the fresh road and requests on the tick road.
  int expectedBusReads = 1;
};

// The bus song is the artist and title joined, "Cedar Ash - Winter Ledger". In the case where a
// window player forgets the details, Winamp gives that very key: the details must go although the
// song is the same, since they did not come from the player now read.
const MprisPollCase kMprisCases[] = {
    {.name = "a new song from the bus",
     .mpris = true,
     .currentKey = "X",
     .expectedLastPlayerSong = "Cedar Ash - Winter Ledger",
     .expectLookup = true,
     .expectTrack = true},
    {.name = "the current song plays on",
     .mpris = true,
     .currentKey = "Cedar Ash - Winter Ledger",
     .expectedLastPlayerSong = "Cedar Ash - Winter Ledger",
     .expectTrack = true},
    {.name = "nothing plays",
     .mpris = true,
     .playing = false,
     .currentKey = "X",
     .expectedLastPlayerSong = kNotFound},
    {.name = "read after the window players, so it overwrites them",
     .winamp = true,
     .mpris = true,
     .winampTitle = "1. A - B - Winamp",
     .currentKey = "X",
     .expectedLastPlayerSong = "Cedar Ash - Winter Ledger",
     .expectLookup = true,
     .expectTrack = true},
    {.name = "a window player forgets the bus player's details",
     .winamp = true,
     .winampTitle = "1. Cedar Ash - Winter Ledger - Winamp",
     .currentKey = "Cedar Ash - Winter Ledger",
     .expectedLastPlayerSong = "Cedar Ash - Winter Ledger",
     .expectedBusReads = 0},
    {.name = "browser busy: the bus is not asked",
     .busy = true,
     .mpris = true,
     .currentKey = "X",
     .expectedLastPlayerSong = "old",
     .expectTrack = false,
     .expectedBusReads = 0},
};

// The two roads to a look at the bus: the poll that reads it and waits, and
// the window's tick, which only asks, with the look taken on the answer.
enum class Road { FreshRead, TickAndAnswer };

// Only the playback status varies, so a case's outcome cannot depend on other details of the
// player.
MprisPlayer PlayerOnTheBus(bool playing) {
  MprisPlayer player;
  player.busName = QStringLiteral("org.mpris.MediaPlayer2.mpv");
  player.owner = QStringLiteral(":1.7");
  player.playbackStatus = QLatin1StringView(playing ? "Playing" : "Paused");
  player.artists = QStringList{QStringLiteral("Cedar Ash")};
  player.title = QStringLiteral("Winter Ledger");
  player.album = QStringLiteral("Smoke");
  // 215 seconds, or 3:35.
  player.lengthMicroseconds = 215000000;
  return player;
}

// Takes one look by the given road, so that the same expectations can be checked after either.
void LookAtTheBus(Road road, MainState& state, TestServices& t) {
  if (road == Road::FreshRead) {
    PollPlayer(state, t.services);
    return;
  }
  // The answer is dropped when the timer is off, so it has to be running before the tick.
  state.pollTimer.enabled = true;
  OnPollTick(state, t.services);
  // The answer is delivered only if the tick asked for it. A busy browser or an unchecked bus item
  // makes no request, and then nothing may arrive.
  if (t.mpris.requests > 0) OnMprisPlayersRead(state, t.services, t.mpris.players);
}

TEST(PollPlayer, ReadsTheBusPlayerAfterTheWindowPlayers) {
  for (const Road road : {Road::FreshRead, Road::TickAndAnswer}) {
    for (const MprisPollCase& c : kMprisCases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(road == Road::FreshRead ? "fresh read" : "tick and answer");
      TestServices t;
      t.browser.busy = c.busy;
      if (c.winampTitle) t.windows.SetWindow(QStringLiteral("Winamp v1.x"), *c.winampTitle);
      // The player is on the bus even in cases that must not ask, so a count of 0 there means the
      // bus was left alone, not that it was empty.
      t.mpris.players = {PlayerOnTheBus(c.playing)};

      MainState state;
      state.winampItem.checked = c.winamp;
      state.mprisItem.checked = c.mpris;
      state.onlineModeItem.checked = true;
      state.lastPlayerSong = QStringLiteral("old");
      state.currentSongKey = c.currentKey;
      // Details left from an earlier song, which must not outlive it.
      const PlayingTrackDetails stale{QStringLiteral("old"), QStringLiteral("Old Album"), 1};
      state.playingTrack = stale;

      LookAtTheBus(road, state, t);

      EXPECT_EQ(state.lastPlayerSong, c.expectedLastPlayerSong);
      EXPECT_EQ(road == Road::FreshRead ? t.mpris.reads : t.mpris.requests, c.expectedBusReads);
      // The roads must not mix: the poll sends no request, and the tick makes no blocking read
      // that would hold up the window.
      EXPECT_EQ(road == Road::FreshRead ? t.mpris.requests : t.mpris.reads, 0);
      EXPECT_EQ(t.browser.navigated.size(), c.expectLookup ? 1 : 0);
      if (c.expectTrack) {
        EXPECT_EQ(state.playingTrack.songKey, "Cedar Ash - Winter Ledger");
        EXPECT_EQ(state.playingTrack.artist, "Cedar Ash");
        EXPECT_EQ(state.playingTrack.title, "Winter Ledger");
        EXPECT_EQ(state.playingTrack.album, "Smoke");
        EXPECT_EQ(state.playingTrack.lengthMicroseconds, 215000000);
      } else if (c.busy) {
        EXPECT_EQ(state.playingTrack.songKey, stale.songKey);
      } else {
        // Checked with fields the stale details had filled, so a clearing that forgets one of them
        // shows.
        EXPECT_EQ(state.playingTrack.songKey, "");
        EXPECT_EQ(state.playingTrack.album, "");
        EXPECT_EQ(state.playingTrack.lengthMicroseconds, 0);
      }
      EXPECT_TRUE(state.pollTimer.enabled);
    }
  }
}

// Until the bus answers, the tick has changed nothing; an answer that comes
// once the look is no longer wanted, or while the browser loads, is dropped.
TEST(PollPlayer, TheBusAnswerIsTakenOnlyWhileTheTickStillWantsIt) {
  // Each flag is a change made between the request and its answer.
  struct Case {
    const char* name;
    bool detectionStopped = false, mprisUnchecked = false, browserBusy = false;
    bool expectLook = false;
  };
  const Case cases[] = {
      {.name = "the answer is taken", .expectLook = true},
      {.name = "song detection turned off", .detectionStopped = true},
      {.name = "another player chosen", .mprisUnchecked = true},
      {.name = "a search began loading", .browserBusy = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestServices t;
    t.mpris.players = {PlayerOnTheBus(true)};
    MainState state;
    state.mprisItem.checked = true;
    state.onlineModeItem.checked = true;
    state.pollTimer.enabled = true;
    state.lastPlayerSong = QStringLiteral("old");
    state.currentSongKey = QStringLiteral("X");

    OnPollTick(state, t.services);
    EXPECT_EQ(t.mpris.requests, 1);
    // The request alone must not touch the song; that waits for the answer.
    EXPECT_EQ(state.lastPlayerSong, "old");
    EXPECT_TRUE(state.pollTimer.enabled);

    if (c.detectionStopped) state.pollTimer.enabled = false;
    if (c.mprisUnchecked) {
      state.mprisItem.checked = false;
      // No XMPlay window is registered, so a look wrongly taken on this answer would replace "old"
      // with kNotFound and fail the check below.
      state.xmplayItem.checked = true;
    }
    t.browser.busy = c.browserBusy;
    // The same playing song is delivered in every case, so only the state decides whether it is
    // used.
    OnMprisPlayersRead(state, t.services, t.mpris.players);

    EXPECT_EQ(state.lastPlayerSong, c.expectLook ? "Cedar Ash - Winter Ledger" : "old");
    EXPECT_EQ(state.currentSongKey, c.expectLook ? "Cedar Ash - Winter Ledger" : "X");
    EXPECT_EQ(t.browser.navigated.size(), c.expectLook ? 1 : 0);
    // A dropped answer leaves the timer as it was: still running, or still off once detection was
    // stopped.
    EXPECT_EQ(state.pollTimer.enabled, !c.detectionStopped);
  }
}

}  // namespace
