// The real browser against the loopback fixture server, used as the proxy for
// real-looking addresses: background loads, one report per navigation on the
// UI thread, only the newest navigation reported, and failures as errors.
#include "support/EventLoop.h"
#include "support/FixtureWeb.h"
#include "support/QStringPrinter.h"
#include "web/WebBrowser.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

const QString kLinks = u"http://search.cantavo.test/browser/links.html"_s;
const QString kSecond = u"http://search.cantavo.test/browser/second.html"_s;
const QString kStall = u"http://search.cantavo.test/__stall"_s;

// Short limits, so that a stalled load ends within the test; still ample for a
// loopback page on a busy machine.
constexpr auto kQuickTimeout = 2s;
DownloadLimits QuickLimits() {
  DownloadLimits limits;
  limits.connectTimeout = kQuickTimeout;
  limits.totalTimeout = kQuickTimeout;
  return limits;
}

struct Report {
  bool complete;  // DocumentComplete, else NavigateError
  QString address;
  bool fromBrowser;  // the source was the browser's own object
  bool busyInside;   // Busy() while the handler ran
  QString reason;    // of an error
  bool onUiThread;
};

class WebBrowserTest : public ::testing::Test {
protected:
  WebBrowserTest() {
    TestApplication();
    Watch(*browser);
  }

  void Watch(WebBrowser& watched) {
    watched.SetDocumentCompleteHandler([this, &watched](const void* source, const QString& address) {
      reports.push_back({true, address, source == watched.Application(), watched.Busy(), {}, OnUiThread()});
    });
    watched.SetNavigateErrorHandler([this, &watched](const QString& address, const QString& reason) {
      reports.push_back({false, address, false, watched.Busy(), reason, OnUiThread()});
    });
  }

  static bool OnUiThread() { return QThread::currentThread() == TestApplication().thread(); }

  bool AwaitReports(size_t count) {
    return SpinUntil([&] { return reports.size() >= count && !browser->Busy(); });
  }

  FixtureWeb web;
  ScopedProxy proxy{web.ProxyUrl()};
  std::unique_ptr<WebBrowser> browser = std::make_unique<WebBrowser>(QuickLimits());
  std::vector<Report> reports;
};

TEST_F(WebBrowserTest, LoadsInTheBackgroundAndReportsThePageOnceWithItsFinalAddress) {
  EXPECT_FALSE(browser->Busy());
  EXPECT_EQ(browser->LocationURL(), u"http:///"_s);
  EXPECT_TRUE(browser->DocumentLinks().isEmpty());

  browser->Navigate(u"http://search.cantavo.test/__redirect/2/browser/links.html"_s);
  EXPECT_TRUE(browser->Busy());
  EXPECT_TRUE(reports.empty());  // Navigate returned before the page came
  EXPECT_EQ(browser->LocationURL(), u"http:///"_s);

  ASSERT_TRUE(AwaitReports(1));
  SpinFor(200ms);
  ASSERT_EQ(reports.size(), 1u);
  const Report& report = reports[0];
  EXPECT_TRUE(report.complete);
  EXPECT_TRUE(report.fromBrowser);
  EXPECT_TRUE(report.busyInside);
  EXPECT_TRUE(report.onUiThread);
  EXPECT_EQ(report.address, kLinks);
  EXPECT_FALSE(browser->Busy());
  EXPECT_EQ(browser->LocationURL(), kLinks);
  // Resolved against the address after the redirects, in document order, duplicates kept.
  EXPECT_EQ(browser->DocumentLinks(), (QStringList{kSecond, u"http://search.cantavo.test/top.html"_s,
                                                   u"http://www.other.test/x?a=1&b=2"_s, kSecond}));
}

// The address goes out as given: a stray "%" must not make the request
// escape the escapes beside it, in the path or in the query.
TEST_F(WebBrowserTest, RequestsAnAddressWithAStrayPercentSignAsGiven) {
  const QString address = u"http://search.cantavo.test/__headers/100%-caf%C3%A9?q=100%+sure&r=%41"_s;
  browser->Navigate(address);
  ASSERT_TRUE(AwaitReports(1));
  ASSERT_TRUE(reports[0].complete) << reports[0].reason.toStdString();
  EXPECT_EQ(browser->LocationURL(), address);
}

TEST_F(WebBrowserTest, OnlyTheNewestNavigationIsReported) {
  // The first page arrives too, but no event is delivered before it is superseded.
  browser->Navigate(kSecond);
  browser->Navigate(kLinks);
  ASSERT_TRUE(AwaitReports(1));
  // A superseded load that stalls and then fails is not reported either.
  browser->Navigate(kStall);
  browser->Navigate(kSecond);
  ASSERT_TRUE(AwaitReports(2));
  SpinFor(kQuickTimeout + 500ms);  // past the stalled load's time-out

  ASSERT_EQ(reports.size(), 2u);
  EXPECT_TRUE(reports[0].complete);
  EXPECT_EQ(reports[0].address, kLinks);
  EXPECT_TRUE(reports[1].complete);
  EXPECT_EQ(reports[1].address, kSecond);
  EXPECT_EQ(browser->LocationURL(), kSecond);
  EXPECT_FALSE(browser->Busy());
}

TEST_F(WebBrowserTest, StaysBusyWhenItsHandlerNavigatesAgain) {
  bool navigatedAgain = false;
  browser->SetDocumentCompleteHandler([&](const void*, const QString& address) {
    reports.push_back({true, address, true, browser->Busy(), {}, true});
    if (!navigatedAgain) {
      navigatedAgain = true;
      browser->Navigate(kSecond);
    }
  });
  browser->Navigate(kLinks);
  ASSERT_TRUE(SpinUntil([&] { return !reports.empty(); }));
  EXPECT_TRUE(browser->Busy());
  ASSERT_TRUE(AwaitReports(2));
  EXPECT_EQ(reports[1].address, kSecond);
}

TEST_F(WebBrowserTest, PagesThatCannotBeLoadedAreReportedAsErrors) {
  browser->Navigate(kLinks);
  ASSERT_TRUE(AwaitReports(1));
  reports.clear();

  struct Case {
    const char* name;
    QString address;
    bool direct;  // without the proxy, to reach a closed port
  };
  const Case cases[] = {
      {"a page the site does not have", u"http://search.cantavo.test/browser/missing.html"_s, false},
      {"a server error", u"http://search.cantavo.test/__status/500"_s, false},
      {"status 400", u"http://search.cantavo.test/__status/400"_s, false},
      {"a connection refused", u"http://127.0.0.1:1/pda"_s, true},
      {"a page that never ends", kStall, false},
      {"an empty address", u""_s, false},
      {"no address at all", u"not an address"_s, false},
      {"a scheme that is not fetched", u"file:///etc/hostname"_s, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports.clear();
    std::optional<ScopedProxy> direct;
    if (c.direct) direct.emplace(std::nullopt);
    browser->Navigate(c.address);
    EXPECT_TRUE(browser->Busy());
    ASSERT_TRUE(AwaitReports(1));
    SpinFor(50ms);

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].complete);
    EXPECT_EQ(reports[0].address, c.address);
    EXPECT_FALSE(reports[0].reason.isEmpty());
    EXPECT_TRUE(reports[0].busyInside);
    EXPECT_TRUE(reports[0].onUiThread);
    EXPECT_FALSE(browser->Busy());
    // The page loaded before stays the browser's document.
    EXPECT_EQ(browser->LocationURL(), kLinks);
    EXPECT_EQ(browser->DocumentLinks().size(), 4);
  }
}

TEST_F(WebBrowserTest, GoingAwayWhileALoadRunsOrItsReportWaitsIsSafe) {
  browser->Navigate(kStall);
  browser.reset();
  // A load that has ended, whose report waits undelivered in the queue.
  browser = std::make_unique<WebBrowser>(QuickLimits());
  Watch(*browser);
  browser->Navigate(kLinks);
  QThread::msleep(500);
  browser.reset();

  SpinFor(kQuickTimeout + 500ms);  // past the stalled load's time-out
  EXPECT_TRUE(reports.empty());
}

}  // namespace
