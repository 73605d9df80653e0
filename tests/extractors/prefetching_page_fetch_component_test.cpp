// Pages downloaded ahead from the loopback fixture web server: several at
// once, told back through the event loop, and ended at once when stopped.

#include "core/MainState.h"
#include "extractors/PrefetchingPageFetcher.h"
#include "support/EventLoop.h"
#include "support/FixtureWeb.h"
#include "support/ScopedEnv.h"
#include "web/Downloader.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

class PrefetchingPageFetchTest : public ::testing::Test {
protected:
  PrefetchingPageFetchTest() {
    TestApplication();
    fetcher.SetPageArrivedHandler([this] { ++arrivals; });
  }

  // Real-looking addresses, reached through the fixture server as a proxy: a
  // page's link to this machine itself would be refused.
  QString Url(const char* path) { return u"http://faults.test"_s + QString::fromLatin1(path); }

  // Takes the page of `address` as the walk does once it has reached its entry.
  bool Take(const QString& address) {
    state.resultLinks.entries = {address};
    state.resultLinks.selected = 0;
    return fetcher.FetchResultPage(state);
  }

  FixtureWeb web;
  ScopedProxy proxy{web.ProxyUrl()};
  Downloader downloader{ShortDownloadLimits()};
  PrefetchingPageFetcher fetcher{downloader};
  MainState state;
  int arrivals = 0;
};

// Five stalls and a good page, all asked for at once: each arrives once, the
// stalls as pages that failed.
TEST_F(PrefetchingPageFetchTest, EveryPageArrivesOnceAndFailedOnesAreNoPages) {
  QStringList pages;
  for (int i = 0; i < 5; ++i) pages << Url("/__stall") + u"?%1"_s.arg(i);
  pages << Url("/plain.html");
  fetcher.DownloadAhead(pages);
  for (const QString& page : pages) EXPECT_FALSE(fetcher.PageReady(page));

  ASSERT_TRUE(SpinUntil([&] { return arrivals == 6; }, 20s));
  for (const QString& page : pages) EXPECT_TRUE(fetcher.PageReady(page));
  state.lyricsView.text = u"before"_s;
  EXPECT_FALSE(Take(pages.first()));
  EXPECT_EQ(state.lyricsView.text, u"before"_s);
  EXPECT_TRUE(Take(pages.last()));
  EXPECT_EQ(state.lyricsView.text, QString::fromLatin1(FixtureWebBytes("faults.test/plain.html")));
}

// Stopped, the downloads end at once and report nothing; a later batch keeps
// the pages that had arrived and asks again for the rest.
TEST_F(PrefetchingPageFetchTest, StoppedDownloadsEndAtOnceAndArrivedPagesStay) {
  const QString good = Url("/plain.html"), stall = Url("/__stall/silent");
  fetcher.DownloadAhead({good});
  ASSERT_TRUE(SpinUntil([&] { return arrivals == 1; }));

  fetcher.DownloadAhead({good, stall});
  EXPECT_TRUE(fetcher.PageReady(good));
  EXPECT_FALSE(fetcher.PageReady(stall));
  fetcher.StopDownloadsAhead();
  EXPECT_TRUE(fetcher.PageReady(stall));
  SpinUntil([] { return false; }, 2s);
  EXPECT_EQ(arrivals, 1);
  EXPECT_TRUE(Take(good));
  EXPECT_FALSE(Take(stall));  // a page that did not arrive is not fetched in its place
}

}  // namespace
