// The result walk, Next result and the Save Lyrics rule on plain state, with a
// table of recording extractors in place of the site table.
#include "app/OptionsMenu.h"
#include "lookup/ResultWalk.h"
#include "lookup/SaveLyricsRule.h"
#include "lookup/StartLookup.h"
#include "support/Doubles.h"
#include "support/LogCapture.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QSet>
#include <stdexcept>
#include <vector>

namespace {
using namespace Qt::Literals::StringLiterals;

// What each recording extractor saw when it ran.
struct Call {
  int row;
  int entry;
  ExtractionStatus statusOnEntry;
  bool operator==(const Call&) const = default;
};

// The behaviour of the recording extractors, set per test.
struct Script {
  std::vector<Call> calls;
  QSet<int> succeedOn;  // entries on which an extractor reports Found
  QSet<int> throwOn;    // entries on which an extractor lets an error escape
  QSet<int> cancelOn;   // entries during whose fetch the walk is cancelled
};
Script script;

template <int Row>
void Record(MainState& state, Services& services) {
  const int entry = state.resultLinks.selected;
  script.calls.push_back({Row, entry, state.extractionStatus});
  if (script.cancelOn.contains(entry)) services.fetcher.Cancellation().Cancel();
  if (script.throwOn.contains(entry)) throw std::runtime_error("escaped");
  state.lyricsView.text = u"page of entry %1"_s.arg(entry);
  state.extractionStatus =
      script.succeedOn.contains(entry) ? ExtractionStatus::Found : ExtractionStatus::NotFound;
}

constexpr SiteTableRow kTable[] = {
    {"sing365"_L1, Record<0>},
    {"azlyrics"_L1, Record<1>},
    {"lyricscafe"_L1, Record<2>},
    {"rare-lyrics"_L1, Record<3>},
};

// A search for "metallica - one" whose results page has just filled the list.
MainState SearchInProgress() {
  MainState state;
  state.currentSongKey = u"metallica - one"_s;
  state.resultsSongKey = state.currentSongKey;
  state.lyricsView.pointer = PointerShape::Wait;
  state.playerSongAtSearch = u"earlier - song"_s;
  state.caption = u"caption Before"_s;
  return state;
}

class ResultWalkTest : public ::testing::Test {
protected:
  ResultWalkTest() { script = {}; }

  void Walk(QStringList entries, const QString& cursor = u"0"_s) {
    state.resultLinks.entries = std::move(entries);
    state.walkStartIndex = cursor;
    TryNextResult(state, services.services, kTable);
  }

  void ExpectNoLyricsEnd() const {
    EXPECT_FALSE(state.nextResultItem.enabled);
    EXPECT_EQ(state.lyricsView.pointer, PointerShape::Default);
    EXPECT_EQ(state.lyricsView.text, u"No lyrics found on metallica - one"_s);
    EXPECT_EQ(state.playerSongAtSearch, u""_s);
    EXPECT_EQ(state.caption, u"Cantavo"_s);
  }

  TestServices services;
  MainState state = SearchInProgress();
};

struct WalkCase {
  const char* name;
  QStringList links;
  QString cursor = u"0"_s;
  ExtractionStatus statusBefore = ExtractionStatus::Pending;
  QString siteKeyBefore{};
  QSet<int> succeedOn{};
  QSet<int> throwOn{};
  std::vector<Call> calls{};  // in order
  int selected = -1;
  QString siteKeyAfter{};
  bool found = false;
};

const QString kEngine = u"http://www.engine.test/pda?start=20"_s;

std::vector<WalkCase> WalkCases() {
  return {
      {.name = "one entry is selected and only ends the walk",
       .links = {u"http://www.azlyrics.com/a.html"_s},
       .selected = 0},
      {.name = "empty list ends at once with nothing selected", .links = {}},
      {.name = "lyricscafe at index 3 fails and entry 4 is never tried",
       .links = {kEngine, u"http://a.b"_s, u"http://www.sing365.com/x"_s, u"http://www.lyricscafe.com/y"_s,
                 u"http://www.azlyrics.com/z"_s},
       .calls = {{0, 2, ExtractionStatus::Pending}, {2, 3, ExtractionStatus::NotFound}},
       .selected = 4,
       .siteKeyAfter = u"lyricscafe"_s},
      {.name = "lyricscafe at index 3 succeeds and stays selected",
       .links = {kEngine, u"http://a.b"_s, u"http://www.sing365.com/x"_s, u"http://www.lyricscafe.com/y"_s,
                 u"http://www.azlyrics.com/z"_s},
       .succeedOn = {3},
       .calls = {{0, 2, ExtractionStatus::Pending}, {2, 3, ExtractionStatus::NotFound}},
       .selected = 3,
       .siteKeyAfter = u"lyricscafe"_s,
       .found = true},
      {.name = "an entry without a dot reuses the key before it",
       .links = {u"http://www.azlyrics.com/a"_s, u"nodot"_s, u"http://www.engine.test/"_s},
       .calls = {{1, 0, ExtractionStatus::Pending}, {1, 1, ExtractionStatus::NotFound}},
       .selected = 2,
       .siteKeyAfter = u"azlyrics"_s},
      {.name = "the first entry without a dot keeps the key of an earlier walk",
       .links = {u"nodot"_s, u"x"_s},
       .siteKeyBefore = u"rare-lyrics"_s,
       .succeedOn = {0},
       .calls = {{3, 0, ExtractionStatus::Pending}},
       .selected = 0,
       .siteKeyAfter = u"rare-lyrics"_s,
       .found = true},
      {.name = "a dot at the end gives an empty key",
       .links = {u"http://www.sing365.com/"_s, u"http://host."_s, u"end"_s},
       .calls = {{0, 0, ExtractionStatus::Pending}},
       .selected = 2},
      {.name = "the key is the second piece, whatever follows it",
       .links = {u"http://www.sing365.co.uk/d"_s, u"end"_s},
       .calls = {{0, 0, ExtractionStatus::Pending}},
       .selected = 1,
       .siteKeyAfter = u"sing365"_s},
      {.name = "a walk entered with the status Found stops on its first entry without running an extractor",
       .links = {u"http://www.azlyrics.com/a"_s, u"http://www.sing365.com/b"_s, u"end"_s},
       .statusBefore = ExtractionStatus::Found,
       .selected = 0,
       .siteKeyAfter = u"azlyrics"_s,
       .found = true},
      {.name = "the walk starts at the cursor",
       .links = {u"http://www.sing365.com/a"_s, u"http://www.sing365.com/b"_s, u"http://www.azlyrics.com/c"_s,
                 u"end"_s},
       .cursor = u"2"_s,
       .statusBefore = ExtractionStatus::NotFound,
       .calls = {{1, 2, ExtractionStatus::NotFound}},
       .selected = 3,
       .siteKeyAfter = u"azlyrics"_s},
      {.name = "a cursor past the list ends at once",
       .links = {u"http://www.sing365.com/a"_s, u"end"_s},
       .cursor = u"2"_s,
       .statusBefore = ExtractionStatus::NotFound},
      {.name = "a cursor that is no number starts at the first entry",
       .links = {u"http://www.sing365.com/a"_s, u"end"_s},
       .cursor = u"x"_s,
       .calls = {{0, 0, ExtractionStatus::Pending}},
       .selected = 1,
       .siteKeyAfter = u"sing365"_s},
      {.name = "an error escaping an extractor is skipped and the walk goes on",
       .links = {u"http://www.sing365.com/a"_s, u"http://www.azlyrics.com/b"_s, u"end"_s},
       .throwOn = {0},
       .calls = {{0, 0, ExtractionStatus::Pending}, {1, 1, ExtractionStatus::Pending}},
       .selected = 2,
       .siteKeyAfter = u"azlyrics"_s},
      // The key comes from the host alone: dots elsewhere in an address name no site.
      {.name = "a dot in the path of a host without dots",
       .links = {u"http://localhost:18081/admin/x.azlyrics.y"_s, u"end"_s},
       .siteKeyBefore = u"azlyrics"_s,
       .selected = 1},
      {.name = "a dot in the user name before the host",
       .links = {u"http://user.azlyrics.pass@localhost:18081/"_s, u"end"_s},
       .siteKeyBefore = u"azlyrics"_s,
       .selected = 1},
      {.name = "dots in the query, the fragment and after a backslash",
       .links = {u"http://127.0.0.1:18081/?u=www.azlyrics.com"_s, u"http://[::1]/#.azlyrics."_s,
                 u"http://localhost\\x.azlyrics.y/"_s, u"end"_s},
       .selected = 3},
      {.name = "a host without a dot after a known site does not keep its key",
       .links = {u"http://www.azlyrics.com/a"_s, u"http://localhost:18081/"_s, u"end"_s},
       .calls = {{1, 0, ExtractionStatus::Pending}},
       .selected = 2},
      {.name = "a user name, a port and a path do not hide the site of a dotted host",
       .links = {u"http://x.sing365.y:pw@www.azlyrics.com:8080/a.b.c?d.e"_s, u"end"_s},
       .calls = {{1, 0, ExtractionStatus::Pending}},
       .selected = 1,
       .siteKeyAfter = u"azlyrics"_s},
      {.name = "an entry with dots but no host names no site",
       .links = {u"mailto:x@www.azlyrics.com"_s, u"end"_s},
       .siteKeyBefore = u"azlyrics"_s,
       .selected = 1},
  };
}

// Each case twice: with the pages fetched as the walk reaches them, and with
// the pages downloaded ahead and arriving last first, one at a time. The walk
// runs the same extractors in the same order to the same end.
TEST_F(ResultWalkTest, WalksTheListThroughTheSiteTable) {
  for (const bool ahead : {false, true}) {
    for (const WalkCase& c : WalkCases()) {
      SCOPED_TRACE(std::string(c.name) + (ahead ? " (pages downloaded ahead)" : ""));
      script = {};
      script.succeedOn = c.succeedOn;
      script.throwOn = c.throwOn;
      state = SearchInProgress();
      state.extractionStatus = c.statusBefore;
      state.triedSiteKey = c.siteKeyBefore;
      services.fetcher.holdPages = ahead;

      Walk(c.links, c.cursor);
      const QStringList asked = services.fetcher.askedAhead.last();
      for (qsizetype i = asked.size() - 1; i >= 0; --i) {
        services.fetcher.onTheWay.remove(asked[i]);
        OnWalkPageArrived(state, services.services, kTable);
      }

      EXPECT_FALSE(state.walk.waiting);
      EXPECT_EQ(script.calls, c.calls);
      EXPECT_EQ(state.resultLinks.selected, c.selected);
      EXPECT_EQ(state.triedSiteKey, c.siteKeyAfter);
      if (c.found) {
        EXPECT_EQ(state.extractionStatus, ExtractionStatus::Found);
        EXPECT_TRUE(state.nextResultItem.enabled);
        EXPECT_EQ(state.caption, u"caption Before"_s);
        EXPECT_EQ(state.playerSongAtSearch, u"earlier - song"_s);
        EXPECT_EQ(state.lyricsView.pointer, PointerShape::Wait);  // the extractor's to reset
      } else {
        ExpectNoLyricsEnd();
      }
    }
  }
}

// The pages asked for ahead are those of the entries the walk would try, the
// key carried over to an entry without a dot as the walk carries it.
TEST_F(ResultWalkTest, AsksAheadForThePagesOfTheEntriesItMayTry) {
  state.triedSiteKey = u"azlyrics"_s;
  Walk({u"nodot"_s, kEngine, u"http://www.sing365.com/a"_s, u"again"_s, u"http://www.lyricscafe.com/b"_s,
        u"http://www.sing365.com/last"_s},
       u"0"_s);
  EXPECT_EQ(services.fetcher.askedAhead,
            (QList<QStringList>{
                {u"nodot"_s, u"http://www.sing365.com/a"_s, u"again"_s, u"http://www.lyricscafe.com/b"_s}}));
  EXPECT_EQ(services.fetcher.stops, 1);  // at the walk's end
}

// While the walk waits, the view keeps the text it had when the walk began,
// a failed entry's leftovers included, and the status says where it stands.
TEST_F(ResultWalkTest, AWaitingWalkKeepsTheViewAndSaysWhereItStands) {
  services.fetcher.holdPages = true;
  state.lyricsView.text = u"Searching for metallica - one"_s;
  const QStringList entries{u"http://www.sing365.com/a"_s, kEngine, u"http://www.azlyrics.com/b"_s,
                            u"http://www.lyricscafe.com/c"_s, u"end"_s};
  Walk(entries);
  EXPECT_TRUE(state.walk.waiting);
  EXPECT_EQ(WalkStatusText(state), u"Trying sing365, 1 of 3"_s);
  EXPECT_TRUE(script.calls.empty());

  // A page further on arrives first: the walk still waits for its entry.
  services.fetcher.onTheWay.remove(entries[2]);
  OnWalkPageArrived(state, services.services, kTable);
  EXPECT_TRUE(script.calls.empty());

  services.fetcher.onTheWay.remove(entries[0]);
  OnWalkPageArrived(state, services.services, kTable);
  EXPECT_EQ(script.calls,
            (std::vector<Call>{{0, 0, ExtractionStatus::Pending}, {1, 2, ExtractionStatus::NotFound}}));
  EXPECT_TRUE(state.walk.waiting);
  EXPECT_EQ(state.lyricsView.text, u"Searching for metallica - one"_s);
  EXPECT_EQ(state.lyricsView.pointer, PointerShape::Wait);
  EXPECT_EQ(WalkStatusText(state), u"Trying lyricscafe, 3 of 3"_s);

  script.succeedOn = {3};
  services.fetcher.onTheWay.clear();
  OnWalkPageArrived(state, services.services, kTable);
  EXPECT_EQ(state.extractionStatus, ExtractionStatus::Found);
  EXPECT_EQ(state.resultLinks.selected, 3);
  EXPECT_EQ(WalkStatusText(state), u""_s);
}

// What stops a waiting walk: it ends where it stands, its downloads end, and
// a page that arrives later changes nothing.
TEST_F(ResultWalkTest, AStoppedWalkEndsWithItsDownloadsAndIgnoresLatePages) {
  const QStringList entries{u"http://www.sing365.com/a"_s, u"http://www.azlyrics.com/b"_s, u"end"_s};
  const auto startWaiting = [&] {
    script = {};
    state = SearchInProgress();
    services.fetcher.holdPages = true;
    Walk(entries);
    ASSERT_TRUE(state.walk.waiting);
  };
  const auto expectStopped = [&] {
    EXPECT_FALSE(state.walk.waiting);
    EXPECT_TRUE(services.fetcher.onTheWay.isEmpty());
  };

  // Stopped by hand, then the page comes all the same.
  startWaiting();
  const int stops = services.fetcher.stops;
  EXPECT_TRUE(StopWalk(state, services.services));
  EXPECT_EQ(services.fetcher.stops, stops + 1);
  expectStopped();
  OnWalkPageArrived(state, services.services, kTable);
  EXPECT_TRUE(script.calls.empty());
  EXPECT_FALSE(StopWalk(state, services.services));

  // "Online mode" off: the walk ends without lyrics.
  startWaiting();
  state.onlineModeItem.checked = true;
  OnOnlineModeClicked(state, services.services);
  expectStopped();
  ExpectNoLyricsEnd();

  // A new song, by hand or from the poll.
  startWaiting();
  state.onlineModeItem.checked = false;
  StartLookup(state, services.services, u"other - song"_s, true);
  expectStopped();

  // "Next result" goes on after the entry that was waited for.
  startWaiting();
  services.fetcher.holdPages = false;
  OnNextResultClicked(state, services.services);
  EXPECT_FALSE(state.walk.waiting);
  EXPECT_EQ(services.fetcher.askedAhead.last(), QStringList{entries[1]});
  EXPECT_EQ(state.resultLinks.selected, 2);
}

TEST_F(ResultWalkTest, ACancelledWalkTriesNoFurtherEntryAndEndsWithoutLyrics) {
  const QStringList entries{u"http://www.sing365.com/a"_s, u"http://www.azlyrics.com/b"_s,
                            u"http://www.lyricscafe.com/c"_s, u"end"_s};
  // Cancelled while the second entry's page downloads: that fetch has failed.
  script.cancelOn = {1};
  Walk(entries);
  EXPECT_EQ(script.calls,
            (std::vector<Call>{{0, 0, ExtractionStatus::Pending}, {1, 1, ExtractionStatus::NotFound}}));
  EXPECT_EQ(state.resultLinks.selected, 1);
  ExpectNoLyricsEnd();

  // The token stays cancelled: a walk that begins now, as when the deadline
  // passed while the results page loaded, or Next result, fetches nothing.
  script = {};
  state = SearchInProgress();
  Walk(entries);
  EXPECT_TRUE(script.calls.empty());
  EXPECT_EQ(state.resultLinks.selected, -1);
  ExpectNoLyricsEnd();
  state.resultLinks.selected = 0;
  OnNextResultClicked(state, services.services);
  EXPECT_TRUE(services.fetcher.fetched.isEmpty());
  ExpectNoLyricsEnd();
}

TEST_F(ResultWalkTest, AnErrorEscapingAnExtractorLeavesATraceWhenTheTraceIsOn) {
  const QStringList entries{u"http://www.sing365.com/a"_s, u"end"_s};
  script.throwOn = {0};
  {
    const LogCapture off{QString()};
    Walk(entries);
    EXPECT_EQ(off.Messages(), QStringList());
  }
  const LogCapture on(u"cantavo.walk.debug=true"_s);
  Walk(entries);
  EXPECT_EQ(on.Messages(), QStringList{u"cantavo.walk: entry 0 failed with an error: escaped"_s});
}

TEST_F(ResultWalkTest, EndWithoutLyricsLeavesTheStatusAndReplacesFailedLeftovers) {
  Walk({u"http://www.sing365.com/a"_s, u"end"_s});
  ExpectNoLyricsEnd();
  EXPECT_EQ(state.extractionStatus, ExtractionStatus::NotFound);  // from the last failure, not reset

  state.extractionStatus = ExtractionStatus::Pending;
  Walk({u"only"_s});
  EXPECT_EQ(state.extractionStatus, ExtractionStatus::Pending);
}

// Next result and the real site table, with the real extractors on served pages:
// whole-page sites succeed on any page, the others fail on a page that is gone.
class NextResultTest : public ::testing::Test {
protected:
  NextResultTest() {
    services.fetcher.pages.insert(kFirstLyrics, u"<p>first lyrics</p>"_s);
    services.fetcher.pages.insert(kSecondLyrics, u"<p>second lyrics</p>"_s);
  }

  void Walk(QStringList entries) {
    state.resultLinks.entries = std::move(entries);
    state.walkStartIndex = u"0"_s;
    TryNextResult(state, services.services);
  }

  const QString kGone = u"http://www.sing365.com/gone.html"_s;
  const QString kGoneToo = u"http://www.lyricsfreak.com/gone.html"_s;  // not the table's first row
  const QString kFirstLyrics = u"http://www.azlyrics.com/lyrics/first.html"_s;
  const QString kSecondLyrics = u"http://www.darklyrics.com/lyrics/second.html"_s;
  const QStringList kEntries{kGone,         u"http://www.engine.test/help"_s, kFirstLyrics, kGoneToo,
                             kSecondLyrics, u"http://www.engine.test/next"_s};

  TestServices services;
  MainState state = SearchInProgress();
};

TEST_F(NextResultTest, ResumesAfterTheEntryThatGaveTheLyricsWithTheStatusFalse) {
  Walk(kEntries);
  ASSERT_EQ(state.resultLinks.selected, 2);
  ASSERT_EQ(state.extractionStatus, ExtractionStatus::Found);
  ASSERT_TRUE(state.lyricsView.text.contains(u"first lyrics"_s));
  EXPECT_EQ(services.fetcher.fetched, (QStringList{kGone, kFirstLyrics}));

  // Were "True" kept, the walk would stop on entry 3 before trying it.
  OnNextResultClicked(state, services.services);

  EXPECT_EQ(state.walkStartIndex, u"3"_s);
  EXPECT_EQ(services.fetcher.fetched, (QStringList{kGone, kFirstLyrics, kGoneToo, kSecondLyrics}));
  EXPECT_EQ(state.resultLinks.selected, 4);
  EXPECT_EQ(state.extractionStatus, ExtractionStatus::Found);
  EXPECT_TRUE(state.lyricsView.text.contains(u"second lyrics"_s));
  EXPECT_TRUE(state.nextResultItem.enabled);
}

TEST_F(NextResultTest, DoesNothingWithoutAnEntryToMoveTo) {
  struct Case {
    const char* name;
    QStringList entries;
    int selected;
  };
  const Case cases[] = {
      {"the last entry is selected", {kFirstLyrics, u"http://www.engine.test/next"_s}, 1},
      {"the list is empty", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state.resultLinks.entries = c.entries;
    state.resultLinks.selected = c.selected;
    state.walkStartIndex = u"0"_s;
    state.extractionStatus = ExtractionStatus::Found;
    state.lyricsView.text = u"lyrics shown"_s;

    OnNextResultClicked(state, services.services);

    EXPECT_TRUE(services.fetcher.fetched.isEmpty());
    EXPECT_EQ(state.walkStartIndex, u"0"_s);
    EXPECT_EQ(state.extractionStatus, ExtractionStatus::Found);
    EXPECT_EQ(state.lyricsView.text, u"lyrics shown"_s);
    EXPECT_EQ(state.resultLinks.selected, c.selected);
  }
}

TEST_F(NextResultTest, DoesNothingOnceAnotherSongIsCurrent) {
  Walk(kEntries);
  ASSERT_EQ(state.resultLinks.selected, 2);
  const QStringList fetched = services.fetcher.fetched;

  // A song shown from the store since, or a newer search still loading.
  state.currentSongKey = u"slayer - angel of death"_s;
  state.lyricsView.text = u"stored lyrics"_s;
  state.caption = u"Slayer - Angel Of Death"_s;
  OnNextResultClicked(state, services.services);

  EXPECT_EQ(services.fetcher.fetched, fetched);
  EXPECT_EQ(state.resultLinks.selected, 2);
  EXPECT_EQ(state.lyricsView.text, u"stored lyrics"_s);
  EXPECT_EQ(state.caption, u"Slayer - Angel Of Death"_s);
  EXPECT_FALSE(services.store.FindLyricsFile(u"slayer - angel of death"_s));
}

TEST_F(NextResultTest, SiteTableKeysMatchOnlyExactly) {
  // An azlyrics match would succeed on any page, so a loose match would stop the walk.
  Walk({u"http://www.AZLyrics.com/lyrics/first.html"_s, u"http://www.azlyrics2.com/lyrics/first.html"_s,
        u"http://azlyrics.com/lyrics/first.html"_s, u"http://www.engine.test/next"_s});
  EXPECT_TRUE(services.fetcher.fetched.isEmpty());
  EXPECT_EQ(state.lyricsView.text, u"No lyrics found on metallica - one"_s);
}

TEST(SaveLyricsRule, AllowsSavingOnlyLyricsOfACurrentSong) {
  struct Case {
    QString tag;
    QString view;
    bool enabled;
  };
  const Case cases[] = {
      {u"metallica - one"_s, u"Lanterns over the quiet harbour\r\n"_s, true},
      {u"metallica - one"_s, u""_s, true},
      {u"metallica - one"_s, u"No lyrics found on metallica - one"_s, false},
      {u"metallica - one"_s, u"No search results on metallica - one"_s, false},
      {u"metallica - one"_s, u"my notes\r\nNo lyrics found on x\r\nmore"_s, false},
      {u"metallica - one"_s, u"no lyrics found on metallica - one"_s, true},
      {u"metallica - one"_s, u"No lyrics found"_s, true},
      {u""_s, u"Lanterns over the quiet harbour\r\n"_s, false},
      {u""_s, u""_s, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view.toStdString());
    for (bool before : {false, true}) {
      MainState state;
      state.currentSongKey = c.tag;
      state.lyricsView.text = c.view;
      state.saveLyricsItem.enabled = before;
      DecideSaveLyrics(state);
      EXPECT_EQ(state.saveLyricsItem.enabled, c.enabled);
    }
  }
}

}  // namespace
