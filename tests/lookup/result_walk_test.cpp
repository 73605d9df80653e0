// The result walk, Next result and the Save Lyrics rule on plain state, with a
// table of recording extractors in place of the site table.
#include "lookup/ResultWalk.h"
#include "lookup/SaveLyricsRule.h"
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
  QString statusOnEntry;
  bool operator==(const Call&) const = default;
};

// The behaviour of the recording extractors, set per test.
struct Script {
  std::vector<Call> calls;
  QSet<int> succeedOn;  // entries on which an extractor reports "True"
  QSet<int> throwOn;    // entries on which an extractor lets an error escape
  QSet<int> cancelOn;   // entries during whose fetch the walk is cancelled
};
Script script;

template <int Row>
void Record(MainState& state, Services& services) {
  const int entry = state.resultatlista.ListIndex;
  script.calls.push_back({Row, entry, state.parsa.Text});
  if (script.cancelOn.contains(entry)) services.fetcher.Cancellation().Cancel();
  if (script.throwOn.contains(entry)) throw std::runtime_error("escaped");
  state.kjelde.Text = u"page of entry %1"_s.arg(entry);
  state.parsa.Text = script.succeedOn.contains(entry) ? u"True"_s : u"False"_s;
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
  state.parsa.Tag = u"metallica - one"_s;
  state.ResultsSongKey = state.parsa.Tag;
  state.kjelde.MousePointer = PointerShape::Wait;
  state.SongBeforeSearch = u"earlier - song"_s;
  state.Caption = u"Caption Before"_s;
  return state;
}

class ResultWalkTest : public ::testing::Test {
protected:
  ResultWalkTest() { script = {}; }

  void Walk(QStringList entries, const QString& cursor = u"0"_s) {
    state.resultatlista.entries = std::move(entries);
    state.ResultCursor = cursor;
    TryNextResult(state, services.services, kTable);
  }

  void ExpectNoLyricsEnd() const {
    EXPECT_FALSE(state.menunextres.Enabled);
    EXPECT_EQ(state.kjelde.MousePointer, PointerShape::Default);
    EXPECT_EQ(state.kjelde.Text, u"No lyrics found on metallica - one"_s);
    EXPECT_EQ(state.SongBeforeSearch, u""_s);
    EXPECT_EQ(state.Caption, u"Cantavo"_s);
  }

  TestServices services;
  MainState state = SearchInProgress();
};

struct WalkCase {
  const char* name;
  QStringList entries;
  QString cursor;
  QString statusBefore;
  QString text2Before;
  QSet<int> succeedOn;
  QSet<int> throwOn;
  std::vector<Call> calls;  // in order
  int selected;
  QString text2After;
  bool found;
};

const QString kEngine = u"http://www.engine.test/pda?start=20"_s;

std::vector<WalkCase> WalkCases() {
  return {
      {"one entry is selected and only ends the walk",
       {u"http://www.azlyrics.com/a.html"_s},
       u"0"_s,
       u""_s,
       u""_s,
       {},
       {},
       {},
       0,
       u""_s,
       false},
      {"empty list ends at once with nothing selected",
       {},
       u"0"_s,
       u""_s,
       u""_s,
       {},
       {},
       {},
       -1,
       u""_s,
       false},
      {"lyricscafe at index 3 fails and entry 4 is never tried",
       {kEngine, u"http://a.b"_s, u"http://www.sing365.com/x"_s, u"http://www.lyricscafe.com/y"_s,
        u"http://www.azlyrics.com/z"_s},
       u"0"_s,
       u""_s,
       u""_s,
       {},
       {},
       {{0, 2, u""_s}, {2, 3, u"False"_s}},
       4,
       u"lyricscafe"_s,
       false},
      {"lyricscafe at index 3 succeeds and stays selected",
       {kEngine, u"http://a.b"_s, u"http://www.sing365.com/x"_s, u"http://www.lyricscafe.com/y"_s,
        u"http://www.azlyrics.com/z"_s},
       u"0"_s,
       u""_s,
       u""_s,
       {3},
       {},
       {{0, 2, u""_s}, {2, 3, u"False"_s}},
       3,
       u"lyricscafe"_s,
       true},
      {"an entry without a dot reuses the key before it",
       {u"http://www.azlyrics.com/a"_s, u"nodot"_s, u"http://www.engine.test/"_s},
       u"0"_s,
       u""_s,
       u""_s,
       {},
       {},
       {{1, 0, u""_s}, {1, 1, u"False"_s}},
       2,
       u"azlyrics"_s,
       false},
      {"the first entry without a dot keeps the key of an earlier walk",
       {u"nodot"_s, u"x"_s},
       u"0"_s,
       u""_s,
       u"rare-lyrics"_s,
       {0},
       {},
       {{3, 0, u""_s}},
       0,
       u"rare-lyrics"_s,
       true},
      {"a dot at the end gives an empty key",
       {u"http://www.sing365.com/"_s, u"http://host."_s, u"end"_s},
       u"0"_s,
       u""_s,
       u""_s,
       {},
       {},
       {{0, 0, u""_s}},
       2,
       u""_s,
       false},
      {"the key is the second piece, whatever follows it",
       {u"http://www.sing365.co.uk/d"_s, u"end"_s},
       u"0"_s,
       u""_s,
       u""_s,
       {},
       {},
       {{0, 0, u""_s}},
       1,
       u"sing365"_s,
       false},
      {"a walk entered with \"True\" stops on its first entry without running an extractor",
       {u"http://www.azlyrics.com/a"_s, u"http://www.sing365.com/b"_s, u"end"_s},
       u"0"_s,
       u"True"_s,
       u""_s,
       {},
       {},
       {},
       0,
       u"azlyrics"_s,
       true},
      {"the walk starts at the cursor",
       {u"http://www.sing365.com/a"_s, u"http://www.sing365.com/b"_s, u"http://www.azlyrics.com/c"_s,
        u"end"_s},
       u"2"_s,
       u"False"_s,
       u""_s,
       {},
       {},
       {{1, 2, u"False"_s}},
       3,
       u"azlyrics"_s,
       false},
      {"a cursor past the list ends at once",
       {u"http://www.sing365.com/a"_s, u"end"_s},
       u"2"_s,
       u"False"_s,
       u""_s,
       {},
       {},
       {},
       -1,
       u""_s,
       false},
      {"a cursor that is no number starts at the first entry",
       {u"http://www.sing365.com/a"_s, u"end"_s},
       u"x"_s,
       u""_s,
       u""_s,
       {},
       {},
       {{0, 0, u""_s}},
       1,
       u"sing365"_s,
       false},
      {"an error escaping an extractor is skipped and the walk goes on",
       {u"http://www.sing365.com/a"_s, u"http://www.azlyrics.com/b"_s, u"end"_s},
       u"0"_s,
       u""_s,
       u""_s,
       {},
       {0},
       {{0, 0, u""_s}, {1, 1, u""_s}},
       2,
       u"azlyrics"_s,
       false},
  };
}

TEST_F(ResultWalkTest, WalksTheListThroughTheSiteTable) {
  for (const WalkCase& c : WalkCases()) {
    SCOPED_TRACE(c.name);
    script = {};
    script.succeedOn = c.succeedOn;
    script.throwOn = c.throwOn;
    state = SearchInProgress();
    state.parsa.Text = c.statusBefore;
    state.Text2 = c.text2Before;

    Walk(c.entries, c.cursor);

    EXPECT_EQ(script.calls, c.calls);
    EXPECT_EQ(state.resultatlista.ListIndex, c.selected);
    EXPECT_EQ(state.Text2, c.text2After);
    if (c.found) {
      EXPECT_EQ(state.parsa.Text, u"True"_s);
      EXPECT_TRUE(state.menunextres.Enabled);
      EXPECT_EQ(state.Caption, u"Caption Before"_s);
      EXPECT_EQ(state.SongBeforeSearch, u"earlier - song"_s);
      EXPECT_EQ(state.kjelde.MousePointer, PointerShape::Wait);  // the extractor's to reset
    } else {
      ExpectNoLyricsEnd();
    }
  }
}

TEST_F(ResultWalkTest, ACancelledWalkTriesNoFurtherEntryAndEndsWithoutLyrics) {
  const QStringList entries{u"http://www.sing365.com/a"_s, u"http://www.azlyrics.com/b"_s,
                            u"http://www.lyricscafe.com/c"_s, u"end"_s};
  // Cancelled while the second entry's page downloads: that fetch has failed.
  script.cancelOn = {1};
  Walk(entries);
  EXPECT_EQ(script.calls, (std::vector<Call>{{0, 0, u""_s}, {1, 1, u"False"_s}}));
  EXPECT_EQ(state.resultatlista.ListIndex, 1);
  ExpectNoLyricsEnd();

  // The token stays cancelled: a walk that begins now, as when the deadline
  // passed while the results page loaded, or Next result, fetches nothing.
  script = {};
  state = SearchInProgress();
  Walk(entries);
  EXPECT_TRUE(script.calls.empty());
  EXPECT_EQ(state.resultatlista.ListIndex, -1);
  ExpectNoLyricsEnd();
  state.resultatlista.ListIndex = 0;
  menunextres_Click(state, services.services);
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
  EXPECT_EQ(state.parsa.Text, u"False"_s);  // from the last failure, not reset

  state.parsa.Text = u""_s;
  Walk({u"only"_s});
  EXPECT_EQ(state.parsa.Text, u""_s);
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
    state.resultatlista.entries = std::move(entries);
    state.ResultCursor = u"0"_s;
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
  ASSERT_EQ(state.resultatlista.ListIndex, 2);
  ASSERT_EQ(state.parsa.Text, u"True"_s);
  ASSERT_TRUE(state.kjelde.Text.contains(u"first lyrics"_s));
  EXPECT_EQ(services.fetcher.fetched, (QStringList{kGone, kFirstLyrics}));

  // Were "True" kept, the walk would stop on entry 3 before trying it.
  menunextres_Click(state, services.services);

  EXPECT_EQ(state.ResultCursor, u"3"_s);
  EXPECT_EQ(services.fetcher.fetched, (QStringList{kGone, kFirstLyrics, kGoneToo, kSecondLyrics}));
  EXPECT_EQ(state.resultatlista.ListIndex, 4);
  EXPECT_EQ(state.parsa.Text, u"True"_s);
  EXPECT_TRUE(state.kjelde.Text.contains(u"second lyrics"_s));
  EXPECT_TRUE(state.menunextres.Enabled);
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
    state.resultatlista.entries = c.entries;
    state.resultatlista.ListIndex = c.selected;
    state.ResultCursor = u"0"_s;
    state.parsa.Text = u"True"_s;
    state.kjelde.Text = u"lyrics shown"_s;

    menunextres_Click(state, services.services);

    EXPECT_TRUE(services.fetcher.fetched.isEmpty());
    EXPECT_EQ(state.ResultCursor, u"0"_s);
    EXPECT_EQ(state.parsa.Text, u"True"_s);
    EXPECT_EQ(state.kjelde.Text, u"lyrics shown"_s);
    EXPECT_EQ(state.resultatlista.ListIndex, c.selected);
  }
}

TEST_F(NextResultTest, DoesNothingOnceAnotherSongIsCurrent) {
  Walk(kEntries);
  ASSERT_EQ(state.resultatlista.ListIndex, 2);
  const QStringList fetched = services.fetcher.fetched;

  // A song shown from the store since, or a newer search still loading.
  state.parsa.Tag = u"slayer - angel of death"_s;
  state.kjelde.Text = u"stored lyrics"_s;
  state.Caption = u"Slayer - Angel Of Death"_s;
  menunextres_Click(state, services.services);

  EXPECT_EQ(services.fetcher.fetched, fetched);
  EXPECT_EQ(state.resultatlista.ListIndex, 2);
  EXPECT_EQ(state.kjelde.Text, u"stored lyrics"_s);
  EXPECT_EQ(state.Caption, u"Slayer - Angel Of Death"_s);
  EXPECT_FALSE(services.store.FindLyricsFile(u"slayer - angel of death"_s));
}

TEST_F(NextResultTest, SiteTableKeysMatchOnlyExactly) {
  // An azlyrics match would succeed on any page, so a loose match would stop the walk.
  Walk({u"http://www.AZLyrics.com/lyrics/first.html"_s, u"http://www.azlyrics2.com/lyrics/first.html"_s,
        u"http://azlyrics.com/lyrics/first.html"_s, u"http://www.engine.test/next"_s});
  EXPECT_TRUE(services.fetcher.fetched.isEmpty());
  EXPECT_EQ(state.kjelde.Text, u"No lyrics found on metallica - one"_s);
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
      state.parsa.Tag = c.tag;
      state.kjelde.Text = c.view;
      state.menusave.Enabled = before;
      DecideSaveLyrics(state);
      EXPECT_EQ(state.menusave.Enabled, c.enabled);
    }
  }
}

}  // namespace
