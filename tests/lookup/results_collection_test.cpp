// The browser's reports about the results page, on a fake browser: which
// completions fill the list and start the walk, and a results page that failed.
#include "lookup/ResultWalk.h"
#include "lookup/ResultsCollection.h"
#include "support/Doubles.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {
using namespace Qt::Literals::StringLiterals;

// Two handlers are driven straight from here: the one for a completed results page and the one for
// a failed page. The state holds a finished search and a new one whose page has not been reported
// yet, so old and new values can be told apart.
class ResultsCollectionTest : public ::testing::Test {
protected:
  ResultsCollectionTest() {
    // An earlier song's lyrics found on entry 1 after a Next result, and a new search sent.
    state.resultLinks.entries = {u"http://www.earlier.test/a"_s, u"http://www.sing365.com/first"_s,
                                 u"http://www.sing365.com/second"_s, u"http://www.earlier.test/end"_s};
    state.resultLinks.selected = 1;
    state.walkStartIndex = u"1"_s;
    state.resultsSongKey = u"earlier - song"_s;
    state.lyricsView.text = u"earlier lyrics"_s;
    state.lyricsView.pointer = PointerShape::Wait;
    state.currentSongKey = u"metallica - one"_s;
    state.nextResultItem.enabled = true;
    state.playerSongAtSearch = u"player - song"_s;
    state.caption = u"Earlier - Song"_s;
    // Complete() passes this location on, so a report comes from this page unless a test sets
    // another.
    browser().location = u"http://www.engine.test/pda?q=metallica%20one%20lyrics"_s;
  }

  FakeBrowser& browser() { return services.browser; }
  // The source pointer tells a top-level page from a frame: browser().Application() stands for the
  // page, and another pointer for a frame in it.
  void Complete(const void* source) {
    OnResultsPageComplete(state, services.services, source, browser().location);
  }

  TestServices services;
  MainState state;
};

TEST_F(ResultsCollectionTest, CompletionsThatAreNoResultsPageChangeNothing) {
  struct Case {
    const char* name;
    bool frame;
    QString location;
  };
  const Case cases[] = {
      {"a frame of the page", true, u"http://www.engine.test/frame.html"_s},
      {"the location before any page loaded", false, u"http:///"_s},
      {"an empty location", false, u""_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one state, so each must leave it untouched for the next to start from the
    // same values.
    const MainState before = state;
    browser().location = c.location;
    // Had the report been taken, these two links would replace the four old entries and the first
    // would be fetched.
    browser().links = {u"http://www.sing365.com/x"_s, u"http://www.engine.test/end"_s};
    // The address of a local cannot equal the browser's application pointer, so it serves as a
    // frame's source.
    const int frame = 0;
    Complete(c.frame ? static_cast<const void*>(&frame) : browser().Application());

    EXPECT_EQ(state.resultLinks.entries, before.resultLinks.entries);
    EXPECT_EQ(state.resultLinks.selected, 1);
    EXPECT_EQ(state.walkStartIndex, u"1"_s);
    EXPECT_EQ(state.resultsSongKey, u"earlier - song"_s);
    EXPECT_EQ(state.lyricsView.text, u"earlier lyrics"_s);
    EXPECT_EQ(state.extractionStatus, ExtractionStatus::Pending);
    EXPECT_TRUE(services.fetcher.fetched.isEmpty());
  }
}

TEST_F(ResultsCollectionTest, TopLevelPageReplacesTheListKeepingDuplicatesAndWalksIt) {
  const QString engine = u"http://www.engine.test/pda?start=10"_s;
  const QString site = u"http://www.sing365.com/music/one.html"_s;
  browser().links = {engine, site, u"http://www.engine.test/help"_s, site, engine};

  Complete(browser().Application());

  EXPECT_EQ(state.resultLinks.entries, browser().links);
  EXPECT_EQ(state.resultsSongKey, u"metallica - one"_s);
  // The new list is walked from its start, not from the index 1 that the earlier walk left.
  EXPECT_EQ(state.walkStartIndex, u"0"_s);
  // The site link was tried at both of its positions; the last entry only ends the walk.
  EXPECT_EQ(services.fetcher.fetched, (QStringList{site, site}));
  // Five entries make 4 the last index: 0 and 2 are passed over, 1 and 3 are fetched without
  // lyrics, and 4 ends the walk.
  EXPECT_EQ(state.resultLinks.selected, 4);
  EXPECT_EQ(state.lyricsView.text, u"No lyrics found on metallica - one"_s);
}

TEST_F(ResultsCollectionTest, PageWithoutReadableLinksEndsWithNoLyricsAtOnce) {
  // The second pass runs on the state the first one left, so a repeated empty report must end the
  // same way.
  for (bool unreadable : {false, true}) {
    SCOPED_TRACE(unreadable ? "links unreadable" : "no links");
    browser().links = {};
    browser().linksUnreadable = unreadable;
    Complete(browser().Application());

    EXPECT_TRUE(state.resultLinks.entries.isEmpty());
    // With no entries even index 0 would name a link that is not there, so the selection is -1.
    EXPECT_EQ(state.resultLinks.selected, -1);
    EXPECT_EQ(state.walkStartIndex, u"0"_s);
    EXPECT_EQ(state.lyricsView.text, u"No lyrics found on metallica - one"_s);
    EXPECT_EQ(state.lyricsView.pointer, PointerShape::Default);
    EXPECT_FALSE(state.nextResultItem.enabled);
    EXPECT_EQ(state.caption, u"Cantavo"_s);
    EXPECT_EQ(state.playerSongAtSearch, u""_s);
  }
}

TEST_F(ResultsCollectionTest, FailedResultsPageEndsTheSearchAndLeavesNothingForNextResult) {
  // The handler gets only the state, so it has no services with which to fetch or navigate.
  OnResultsPageFailed(state);

  EXPECT_EQ(state.lyricsView.text, u"No search results on metallica - one"_s);
  EXPECT_EQ(state.lyricsView.pointer, PointerShape::Default);
  EXPECT_FALSE(state.nextResultItem.enabled);
  EXPECT_EQ(state.playerSongAtSearch, u""_s);
  EXPECT_EQ(state.caption, u"Cantavo"_s);

  // The list is still the earlier song's, so Next result must not walk it on
  // (entry 2 would be tried for the wrong song).
  OnNextResultClicked(state, services.services);
  EXPECT_TRUE(services.fetcher.fetched.isEmpty());
  EXPECT_EQ(state.lyricsView.text, u"No search results on metallica - one"_s);
}

}  // namespace
