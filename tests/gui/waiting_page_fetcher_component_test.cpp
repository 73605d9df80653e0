// Page downloads on a worker thread while the UI thread waits in an event loop
// of its own: the real fetch against the loopback fixture server.
#include "gui/WaitingPageFetcher.h"

#include "core/MainState.h"
#include "support/EventLoop.h"
#include "support/FixtureWeb.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTimer>
#include <stdexcept>

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// Each test hands a state with one selected link to a WaitingPageFetcher and checks the result,
// the view's text and, in some, how often the wait callbacks ran. The text starts as "before", so
// a fetch that fails must leave exactly that. The fixture wraps the real fetcher, while the last
// tests wrap small ones of their own to see what crosses between the threads. Cancelling and
// deadlines go through the token that the fetcher keeps from one fetch to the next.
MainState WithSelectedLink(const QString& address) {
  MainState state;
  state.resultLinks.entries = {address};
  state.resultLinks.selected = 0;
  state.lyricsView.text = u"before"_s;
  return state;
}

class WaitingPageFetcherTest : public ::testing::Test {
protected:
  // The application must exist before a test runs a timer or an event loop.
  WaitingPageFetcherTest() { TestApplication(); }

  FixtureWeb web;
  Downloader downloader;
  WebPageFetcher real{downloader};
  int waits = 0, waitsEnded = 0;
  // Built last, from the members above it, so their order matters. The two callbacks count how
  // often a wait begins and ends.
  WaitingPageFetcher fetcher{real, {[this] { ++waits; }, [this] { ++waitsEnded; }}};
};

TEST_F(WaitingPageFetcherTest, PageArrivesInTheViewOnTheUiThread) {
  MainState state = WithSelectedLink(web.UrlFor(u"faults.test"_s, u"/plain.html"_s));
  EXPECT_TRUE(fetcher.FetchResultPage(state));
  EXPECT_TRUE(state.lyricsView.text.contains(u"A plain page for the download tests."_s))
      << state.lyricsView.text.toStdString();
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(waitsEnded, 1);

  MainState failed = WithSelectedLink(web.UrlFor(u"faults.test"_s, u"/__status/404"_s));
  EXPECT_FALSE(fetcher.FetchResultPage(failed));
  EXPECT_EQ(failed.lyricsView.text, u"before"_s);
}

TEST_F(WaitingPageFetcherTest, EventsAreDeliveredWhileTheDownloadWaitsAndCancelEndsItAtOnce) {
  MainState state = WithSelectedLink(web.UrlFor(u"faults.test"_s, u"/__stall"_s));
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    // The UI thread runs the timer; once it has seen a few ticks it cancels.
    if (++ticks == 5) fetcher.Cancellation().Cancel();
  });
  ticker.start(20ms);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(fetcher.FetchResultPage(state));
  // The ticks can only grow while FetchResultPage runs events, so reaching five proves that its
  // wait did not block the thread.
  EXPECT_GE(ticks, 5);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_EQ(state.lyricsView.text, u"before"_s);

  // Every fetch after that fails without reaching the server.
  MainState later = WithSelectedLink(web.UrlFor(u"faults.test"_s, u"/plain.html"_s));
  EXPECT_FALSE(fetcher.FetchResultPage(later));
  // Still 1 from the first fetch: a cancelled fetcher refuses before it begins a wait.
  EXPECT_EQ(waits, 1);
}

TEST_F(WaitingPageFetcherTest, DeadlineIsHandedOnToTheDownload) {
  MainState state = WithSelectedLink(web.UrlFor(u"faults.test"_s, u"/__stall"_s));
  // A deadline is a point in time, not a duration, so it is set right before the fetch.
  fetcher.Cancellation().SetDeadline(CancelToken::Clock::now() + 300ms);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(fetcher.FetchResultPage(state));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);

  // A deadline moved on lets the next fetch run.
  fetcher.Cancellation().SetDeadline(CancelToken::Clock::now() + 20s);
  MainState next = WithSelectedLink(web.UrlFor(u"faults.test"_s, u"/plain.html"_s));
  // Unlike Cancel, a deadline that has passed does not end the fetcher for good.
  EXPECT_TRUE(fetcher.FetchResultPage(next));
}

TEST_F(WaitingPageFetcherTest, FailureOfTheInnerFetchIsThrownOnTheUiThread) {
  struct Throwing : PageFetcher {
    bool FetchResultPage(MainState&) override { throw std::runtime_error("page file unreadable"); }
  } throwing;
  WaitingPageFetcher waiting(throwing, {});
  MainState state = WithSelectedLink(u"http://unused.test/"_s);
  // The inner fetch throws on the worker, where an exception leaving the thread's function would
  // end the process; it has to be carried over and thrown again here.
  EXPECT_THROW(waiting.FetchResultPage(state), std::runtime_error);
}

#ifdef Q_OS_LINUX
TEST_F(WaitingPageFetcherTest, TheWorkerCarriesANameOfItsOwn) {
  struct NameReading : PageFetcher {
    QByteArray name;
    bool FetchResultPage(MainState&) override {
      // This path names the thread that opens it, so it must be read inside the inner fetch. If it
      // cannot be opened, name stays empty and the comparison below fails.
      QFile comm(u"/proc/thread-self/comm"_s);
      if (comm.open(QIODevice::ReadOnly)) name = comm.readAll().trimmed();
      return false;
    }
  } reading;
  WaitingPageFetcher waiting(reading, {});
  MainState state = WithSelectedLink(u"http://unused.test/"_s);
  waiting.FetchResultPage(state);
  EXPECT_EQ(reading.name, "page-fetch");
}
#endif

}  // namespace
