// The synced view's decisions, on a real store in a temporary folder.
#include "app/StartUp.h"
#include "app/SyncedView.h"
#include "core/MainState.h"
#include "store/LyricsStore.h"
#include "store/SyncedLyricsFile.h"
#include "support/Doubles.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {
using namespace Qt::Literals::StringLiterals;

const QString kSong = u"Cedar Ash - Winter Ledger"_s;
const QString kLyrics = u"Snow on the ledger\r\n\r\nCold hands\r\n"_s;
// Stamps at 2000, 4000 and 6000 ms; the one without text is a pause and still takes index 1 in the
// timeline.
const QByteArray kLrc =
    "[ar:Cedar Ash]\r\n[00:02.00]Snow on the ledger\r\n[00:04.00]\r\n[00:06.00]Cold hands\r\n";

// Sets up the one situation in which the synced view is shown: lyrics saved with a .lrc beside
// them, the player's song equal to the current one, and both marks on. Tests then spoil a single
// condition or move the position.
struct Fixture {
  Fixture() {
    EXPECT_EQ(t.store.Save(kSong, u"Snow on the ledger\r\n\r\nCold hands"_s), std::nullopt);
    lyricsPath = *t.store.FindLyricsFile(kSong);
    // A local file object, closed when the constructor ends, so the bytes are on disk before a
    // test refreshes the view.
    QFile lrc(SyncedLyricsFilePath(lyricsPath));
    EXPECT_TRUE(lrc.open(QIODevice::WriteOnly));
    lrc.write(kLrc);
    state.currentSongKey = state.lastPlayerSong = kSong;
    state.lyricsView.text = kLyrics;
    state.mprisItem.checked = state.syncedLyricsItem.checked = true;
  }
  TestServices t;
  QString lyricsPath;
  MainState state;
  SyncedView view;
  // Known, playing, at normal speed and at 0 ms.
  SongPosition playing{kSong, true, true, 1.0, 0, false};
};

TEST(SyncedView, IsShownOnlyWhenEverythingHolds) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture and work only on the
    // fixture handed to them.
    void (*change)(Fixture&);
    bool shown;
  };
  const Case cases[] = {
      {"all holds", [](Fixture&) {}, true},
      {"Synced lyrics off", [](Fixture& f) { f.state.syncedLyricsItem.checked = false; }, false},
      {"another player",
       [](Fixture& f) {
         f.state.mprisItem.checked = false;
         f.state.winampItem.checked = true;
       },
       false},
      {"no position from the player", [](Fixture& f) { f.playing.known = false; }, false},
      {"the edited lyrics saved",
       [](Fixture& f) { f.state.lyricsView.text = u"Snow on the ledger\r\nWarm hands\r\n"_s; }, false},
      {"a searched song the player does not play",
       [](Fixture& f) { f.playing.songKey = u"Smoke Choir - Iron Gate"_s; }, false},
      {"typed into", [](Fixture& f) { OnSyncedViewTyped(f.view); }, false},
      {"no .lrc", [](Fixture& f) { QFile::remove(SyncedLyricsFilePath(f.lyricsPath)); }, false},
      {"a .lrc without stamps",
       [](Fixture& f) {
         QFile lrc(SyncedLyricsFilePath(f.lyricsPath));
         ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
         lrc.write("Snow on the ledger\nCold hands\n");
       },
       false},
  };
  for (const Case& c : cases) {
    // A new fixture for each case, since the changes delete files and clear marks that the next
    // case needs.
    Fixture f;
    // The view takes up the song before the change is made, so "typed into" meets a view that
    // already follows this song.
    RefreshSyncedLyrics(f.state, f.view, f.t.store);
    c.change(f);
    f.view.checkedText.clear();  // the .lrc read again, as for a new view text
    RefreshSyncedLyrics(f.state, f.view, f.t.store);
    EXPECT_EQ(SyncedViewShown(f.state, f.view, f.playing), c.shown) << c.name;
  }
}

TEST(SyncedView, TypingLeavesItForThatSongOnly) {
  Fixture f;
  RefreshSyncedLyrics(f.state, f.view, f.t.store);
  OnSyncedViewTyped(f.view);
  // Same song, different text: this refresh must not bring the view back.
  f.state.lyricsView.text = kLyrics + u"x"_s;
  RefreshSyncedLyrics(f.state, f.view, f.t.store);
  EXPECT_FALSE(SyncedViewShown(f.state, f.view, f.playing));
  // The refresh with another song is what ends the effect of typing; both keys move together, as
  // when the player goes on to its next song.
  f.state.currentSongKey = f.state.lastPlayerSong = u"Smoke Choir - Iron Gate"_s;
  RefreshSyncedLyrics(f.state, f.view, f.t.store);
  f.state.currentSongKey = f.state.lastPlayerSong = kSong;
  f.state.lyricsView.text = kLyrics;
  RefreshSyncedLyrics(f.state, f.view, f.t.store);
  EXPECT_TRUE(SyncedViewShown(f.state, f.view, f.playing)) << "the song back again follows once more";
}

TEST(SyncedView, TheNextLineTimerAndTheCurrentLines) {
  Fixture f;
  RefreshSyncedLyrics(f.state, f.view, f.t.store);
  // The delay is the distance to the next stamp divided by the speed. From 500 ms to 2000 ms it is
  // 1500; at double speed the 1500 ms from 4500 to 6000 pass in 750. There is no delay while
  // paused or after the last stamp, as no line is due.
  struct Case {
    SongPosition position;
    std::vector<std::size_t> current;
    std::optional<qint64> delayMs;
  };
  const Case cases[] = {
      {{kSong, true, true, 1.0, 500, false}, {}, 1500},
      {{kSong, true, true, 1.0, 2000, false}, {0}, 2000},
      {{kSong, true, true, 2.0, 4500, false}, {1}, 750},
      {{kSong, true, false, 1.0, 4500, false}, {1}, std::nullopt},
      {{kSong, true, true, 1.0, 9000, false}, {2}, std::nullopt},
  };
  for (const Case& c : cases) {
    const LrcCurrentLines current = SyncedCurrentLines(f.view, c.position);
    EXPECT_EQ(current.indexes, c.current) << c.position.positionMs;
    EXPECT_EQ(DelayToNextLineMs(current, c.position), c.delayMs) << c.position.positionMs;
  }
}

// The view shows the .mll, with its stanza breaks; the .lrc sings a line
// more than once and pauses between lines.
TEST(SyncedView, TheCurrentLinesAreFoundInTheViewTextAndACtrlClickSeeksToThem) {
  Fixture f;
  QFile lrc(SyncedLyricsFilePath(f.lyricsPath));
  ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
  // The first line has two stamps, so it comes at 2 s and again at 20 s, and the timeline has more
  // entries than the file has lines.
  lrc.write("[00:02.00][00:20.00]Snow on the ledger\n[00:04.00]\n[00:06.00]Cold hands\n");
  lrc.close();
  RefreshSyncedLyrics(f.state, f.view, f.t.store);
  ASSERT_TRUE(f.view.timeline);
  // Goes from a position to timeline entries and from those to line numbers of the view text,
  // which differ as soon as a line is sung twice.
  const auto linesAt = [&](qint64 ms) {
    return SyncedViewLines(f.view, SyncedCurrentLines(f.view, {kSong, true, true, 1.0, ms, false}));
  };
  EXPECT_EQ(linesAt(2500), std::vector<int>{0});
  EXPECT_EQ(linesAt(4500), std::vector<int>{}) << "a pause shows no line";
  EXPECT_EQ(linesAt(6500), std::vector<int>{2}) << "after the stanza break";
  EXPECT_EQ(linesAt(21000), std::vector<int>{0}) << "sung again";

  EXPECT_EQ(SeekTargetMs(f.view, 2, 0), 6000);
  // At 3000 ms the stamp at 2000 is 1000 away and the one at 20000 is 17000 away; at 18000 ms the
  // later one is nearer.
  EXPECT_EQ(SeekTargetMs(f.view, 0, 3000), 2000);
  EXPECT_EQ(SeekTargetMs(f.view, 0, 18000), 20000) << "the time nearest the position";
  // The blank view line gives no target although the .lrc has an empty line at 4 s.
  EXPECT_EQ(SeekTargetMs(f.view, 1, 0), std::nullopt) << "the stanza break";
}

TEST(SyncedView, AScrollByHandHoldsTheViewForAFewSeconds) {
  SyncedView view;
  EXPECT_TRUE(SyncedViewMayScroll(view, 1000));
  OnSyncedViewScrolledByHand(view, 1000);
  // The hold ends exactly at kScrollHoldOffMs: one millisecond earlier the view still may not
  // scroll.
  EXPECT_FALSE(SyncedViewMayScroll(view, 1000 + SyncedView::kScrollHoldOffMs - 1));
  EXPECT_TRUE(SyncedViewMayScroll(view, 1000 + SyncedView::kScrollHoldOffMs));
}

TEST(SyncedView, EarlierAndLaterWriteTheOffsetAndTheLinesFollow) {
  Fixture f;
  RefreshSyncedLyrics(f.state, f.view, f.t.store);
  // One click moves the lines by 500 ms. A negative offset delays them: 2000 - (-500) = 2500. The
  // timeline is checked without a refresh, so the click itself has to update it.
  OnLyricsOffsetClicked(f.state, f.view, -1, f.t.messages);
  ASSERT_TRUE(f.view.timeline);
  EXPECT_EQ(f.view.timeline->lines[0].ms, 2500) << "later";
  // Only the offset line is added, after the existing tag; the stamps and the line ends stay as
  // they were.
  EXPECT_EQ(FileBytes(SyncedLyricsFilePath(f.lyricsPath)),
            "[ar:Cedar Ash]\r\n[offset:-500]\r\n[00:02.00]Snow on the ledger\r\n[00:04.00]\r\n[00:06.00]Cold "
            "hands\r\n");
  // Two clicks, because the first only takes the offset from -500 back to 0; the second makes it
  // 500, and 2000 - 500 = 1500.
  OnLyricsOffsetClicked(f.state, f.view, +1, f.t.messages);
  OnLyricsOffsetClicked(f.state, f.view, +1, f.t.messages);
  EXPECT_EQ(f.view.timeline->lines[0].ms, 1500) << "earlier";
  EXPECT_TRUE(FileBytes(SyncedLyricsFilePath(f.lyricsPath)).contains("[offset:500]\r\n"));
  EXPECT_TRUE(f.t.messages.shown.isEmpty());
}

TEST(SyncedView, TheSettingIsOnUnlessStoredFalse) {
  // Only the exact "False" turns it off; an empty text and "no" both count as on.
  for (const auto& [stored, on] : {std::pair{"", true}, {"True", true}, {"no", true}, {"False", false}}) {
    TestServices t;
    t.settings.SaveSetting(u"SyncedLyrics"_s, QString::fromLatin1(stored));
    MainState state;
    RestoreLookupSwitches(state, t.settings);
    EXPECT_EQ(state.syncedLyricsItem.checked, on) << stored;
    // The click starts from the restored mark, so "no", read as on, is stored as "False"
    // afterwards.
    OnSyncedLyricsClicked(state, t.settings);
    EXPECT_EQ(t.settings.GetSetting(u"SyncedLyrics"_s), on ? u"False"_s : u"True"_s);
  }
}

}  // namespace
