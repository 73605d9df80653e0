// The downloader against the loopback fixture web server: pages, error
// answers, redirects, stalls, resets, size limits, proxies.

#include "html/HtmlDocument.h"
#include "support/FixtureWeb.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "web/Downloader.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QFile>
#include <QUrl>
#include <thread>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

// A loopback port that only notes whether anybody connected to it: the
// system completes the connection whether or not it is ever taken.
class ConnectionWatch {
public:
  ConnectionWatch() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(socket_, 8) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("no loopback port to watch");
    port_ = ntohs(address.sin_port);
  }
  ~ConnectionWatch() { ::close(socket_); }
  ConnectionWatch(const ConnectionWatch&) = delete;
  ConnectionWatch& operator=(const ConnectionWatch&) = delete;

  quint16 Port() const { return port_; }
  // Whether a connection came since the last call.
  bool Contacted() {
    bool contacted = false;
    for (int client; (client = ::accept(socket_, nullptr, nullptr)) >= 0; contacted = true) ::close(client);
    return contacted;
  }

private:
  int socket_ = -1;
  quint16 port_ = 0;
};

class DownloaderTest : public ::testing::Test {
protected:
  ScopedProxy direct{std::nullopt};
  FixtureWeb web;
  // The fixture server, on this machine, stands for a server of the settings.
  Downloader downloader{ShortDownloadLimits(), {}, AddressSource::Settings};

  DownloadResult Get(const QString& path) const { return downloader.Get(web.UrlFor("faults.test", path)); }
};

TEST_F(DownloaderTest, DownloadsAWholePageWithItsContentType) {
  const DownloadResult result = Get("/plain.html");
  EXPECT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, FixtureWebBytes("faults.test/plain.html"));
  EXPECT_EQ(result.contentType, "text/html");
  EXPECT_EQ(result.finalAddress, web.UrlFor("faults.test", "/plain.html"));
  EXPECT_TRUE(result.error.isEmpty());
}

TEST_F(DownloaderTest, AZeroBytePageIsASuccess) {
  const DownloadResult result = Get("/empty.html");
  EXPECT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_TRUE(result.body.isEmpty());
}

TEST_F(DownloaderTest, AStatusOf400OrMoreIsAFailure) {
  struct Case {
    int status;
    bool ok;
  };
  for (const Case c :
       {Case{200, true}, Case{399, true}, Case{400, false}, Case{404, false}, Case{500, false}}) {
    SCOPED_TRACE(c.status);
    const DownloadResult result = Get(QStringLiteral("/__status/%1").arg(c.status));
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.error.isEmpty(), c.ok);
  }
  // A missing page is the server's own 404.
  const DownloadResult missing = Get("/no-such-page.html");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.status, 404);
}

TEST_F(DownloaderTest, AFailedDownloadLeavesATraceWhenTheTraceIsOn) {
  const LogCapture trace(QStringLiteral("cantavo.web.debug=true"));
  ASSERT_TRUE(Get("/plain.html").ok);
  EXPECT_FALSE(Get("/__status/404").ok);
  EXPECT_EQ(
      trace.Messages(),
      QStringList(QStringLiteral("cantavo.web: the download of \"%1\" failed: \"the server answered with "
                                 "HTTP status 404\"")
                      .arg(web.UrlFor("faults.test", "/__status/404"))));
}

TEST_F(DownloaderTest, FollowsUpToTenRedirectsAndKeepsTheFinalContentType) {
  const DownloadResult result = Get("/__redirect/10/__charset/Shift_JIS/plain.html");
  EXPECT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_EQ(result.body, FixtureWebBytes("faults.test/plain.html"));
  EXPECT_EQ(result.contentType, "text/html; charset=Shift_JIS");
  EXPECT_EQ(result.finalAddress, web.UrlFor("faults.test", "/__charset/Shift_JIS/plain.html"));

  const DownloadResult tooMany = Get("/__redirect/11/plain.html");
  EXPECT_FALSE(tooMany.ok);
  EXPECT_TRUE(tooMany.body.isEmpty());
}

TEST_F(DownloaderTest, ARedirectLoopEndsAsAFailure) {
  const DownloadResult result = Get("/__redirect-loop");
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.isEmpty());
}

TEST_F(DownloaderTest, StalledRepliesEndAtTheTimeOut) {
  for (const char* path : {"/__stall", "/__stall/silent"}) {
    SCOPED_TRACE(path);
    const DownloadResult result = Get(QString::fromLatin1(path));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.body.isEmpty());
    EXPECT_FALSE(result.error.isEmpty());
  }
}

// A superseded results page must not hold a thread, or the program's exit,
// for the whole transfer time-out; nor may a lookup's walk outlive its deadline.
TEST_F(DownloaderTest, ACancelledTransferEndsLongBeforeItsTimeOut) {
  DownloadLimits patient = ShortDownloadLimits();
  patient.totalTimeout = 60s;
  const Downloader slow(patient, {}, AddressSource::Settings);
  for (const char* path : {"/__stall", "/__stall/silent"}) {
    SCOPED_TRACE(path);
    CancelToken byHand;
    std::thread canceller([&] {
      std::this_thread::sleep_for(200ms);
      byHand.Cancel();
    });
    const DownloadResult cancelled = slow.Get(web.UrlFor("faults.test", QString::fromLatin1(path)), &byHand);
    canceller.join();
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.body.isEmpty());
    EXPECT_TRUE(cancelled.error.contains(QLatin1String("abort"), Qt::CaseInsensitive))
        << cancelled.error.toStdString();

    CancelToken deadline;
    deadline.SetDeadline(CancelToken::Clock::now() + 300ms);
    const auto start = CancelToken::Clock::now();
    const DownloadResult overdue = slow.Get(web.UrlFor("faults.test", QString::fromLatin1(path)), &deadline);
    EXPECT_FALSE(overdue.ok);
    EXPECT_TRUE(overdue.body.isEmpty());
    EXPECT_LT(CancelToken::Clock::now() - start, 30s);
  }
}

TEST_F(DownloaderTest, UnderACancelledTokenNothingIsDownloaded) {
  CancelToken cancelled;
  cancelled.Cancel();
  CancelToken overdue;
  overdue.SetDeadline(CancelToken::Clock::now() - 1ms);
  for (const CancelToken* token : {&cancelled, &overdue}) {
    const DownloadResult result = downloader.Get(web.UrlFor("faults.test", "/plain.html"), token);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.body.isEmpty());
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.error.isEmpty());
  }
}

TEST_F(DownloaderTest, AConnectionResetMidBodyIsAFailureWithoutABody) {
  const DownloadResult result = Get("/__reset");
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.body.isEmpty());
}

TEST_F(DownloaderTest, RefusesBodiesOverTheLimitWhetherAnnouncedOrNot) {
  struct Case {
    const char* path;
    bool ok;
  };
  for (const Case c :
       {Case{"/__huge/1000", true}, Case{"/__huge/1001", false}, Case{"/__huge-unsized/1000", true},
        Case{"/__huge-unsized/1001", false}, Case{"/__huge-unsized/5000000", false}}) {
    SCOPED_TRACE(c.path);
    const DownloadResult result = Get(QString::fromLatin1(c.path));
    EXPECT_EQ(result.ok, c.ok) << result.error.toStdString();
    EXPECT_EQ(result.body.size(), c.ok ? 1000 : 0);
    if (!c.ok) {
      EXPECT_TRUE(result.error.contains("larger than 1000 bytes")) << result.error.toStdString();
    }
  }
}

TEST_F(DownloaderTest, TheProgramsLimitIsSixteenMebibytes) {
  const Downloader programs({}, {}, AddressSource::Settings);
  EXPECT_TRUE(programs.Get(web.UrlFor("faults.test", "/__huge/16777216")).ok);
  EXPECT_FALSE(programs.Get(web.UrlFor("faults.test", "/__huge-unsized/16777217")).ok);
}

TEST_F(DownloaderTest, FetchesNothingButHttpAndHttps) {
  for (const QString& address : {QString(), QStringLiteral("file:///etc/passwd"),
                                 QStringLiteral("ftp://127.0.0.1:%1/").arg(web.Port()),
                                 QStringLiteral("127.0.0.1:%1/faults.test/plain.html").arg(web.Port()),
                                 QStringLiteral("javascript:void(0)")}) {
    SCOPED_TRACE(address.toStdString());
    const DownloadResult result = downloader.Get(address);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.body.isEmpty());
    EXPECT_FALSE(result.error.isEmpty());
  }
  // Nor through a redirect: the page answers 302 to file:///etc/passwd.
  const DownloadResult redirected = Get("/to-file.html");
  EXPECT_FALSE(redirected.ok);
  EXPECT_TRUE(redirected.body.isEmpty());
}

// libcurl itself would follow these, and a gopher request can carry any bytes
// to any port, an HTTP request to a local service included.
TEST_F(DownloaderTest, FollowsNoRedirectToAnotherProtocol) {
  ConnectionWatch target;
  for (const char* scheme : {"ftp", "gopher", "dict"}) {
    SCOPED_TRACE(scheme);
    const QString location =
        QStringLiteral("%1://127.0.0.1:%2/x").arg(QLatin1String(scheme)).arg(target.Port());
    const DownloadResult result = Get(QStringLiteral("/__location?") + location);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.body.isEmpty());
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(target.Contacted());
  }
  // The same redirect to http is followed, so the watch does see a connection
  // (no request on it: the watch is another server of this machine).
  const DownloadResult followed = Get(QStringLiteral("/__location?http://127.0.0.1:%1/x").arg(target.Port()));
  EXPECT_FALSE(followed.ok);
  EXPECT_TRUE(target.Contacted());
}

TEST_F(DownloaderTest, SendsABrowsersUserAgentAndAsksForAFreshCopy) {
  const DownloadResult result = Get("/__headers");
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_TRUE(result.body.contains("\nUser-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64)"));
  EXPECT_TRUE(result.body.contains("\nCache-Control: no-cache"));
}

TEST_F(DownloaderTest, EncodesSpacesOfAnAddressAsBrowsersDo) {
  const DownloadResult result = Get("/__headers?q=allintitle:two words ok");
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_TRUE(result.body.startsWith("GET /faults.test/__headers?q=allintitle:two%20words%20ok HTTP/1.1"))
      << result.body.toStdString();
}

TEST_F(DownloaderTest, DownloadsFromSeveralThreadsAtOnce) {
  DownloadResult results[4];
  std::thread threads[4];
  for (int i = 0; i < 4; ++i) threads[i] = std::thread([&, i] { results[i] = Get("/plain.html"); });
  for (std::thread& thread : threads) thread.join();
  for (const DownloadResult& result : results) {
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.body, FixtureWebBytes("faults.test/plain.html"));
  }
}

// A page's link or redirect to a server of this machine is refused however it
// names it, once connected and before any request is sent: straight, and past
// the proxy when no_proxy names the host. Through the proxy it is the
// proxy's to decide (the proxy tests below).
TEST(DownloaderLocalAddressTest, APageLeadsToNoServerOfThisMachine) {
  CanaryWeb canary;
  FixtureWeb web;
  const QString port = QString::number(canary.Port());
  const QStringList addresses{
      u"http://127.0.0.1:%1/faults.test/plain.html"_s.arg(port),
      u"http://localhost:%1/faults.test/plain.html"_s.arg(port),
      u"http://www.azlyrics.localhost:%1/faults.test/plain.html"_s.arg(port),  // libcurl's own loopback names
      u"http://2130706433:%1/faults.test/plain.html"_s.arg(port),
      // A public-looking site whose page redirects to the local server.
      u"http://www.azlyrics.com/__location?http://127.0.0.1:%1/faults.test/plain.html"_s.arg(port),
      u"http://www.azlyrics.com/__location?http://localhost:%1/faults.test/plain.html"_s.arg(port),
  };
  for (const bool pastProxy : {false, true}) {
    const ScopedProxy proxy(pastProxy ? std::optional(web.ProxyUrl()) : std::nullopt);
    const ScopedEnv noProxy("no_proxy",
                            pastProxy ? std::optional<QByteArray>("127.0.0.1,localhost") : std::nullopt);
    const Downloader downloader;  // the full time-outs: a busy machine must not end a refused request first
    for (const QString& address : addresses) {
      if (!pastProxy && address.startsWith(u"http://www."_s))
        continue;  // reaches the redirecting site only by proxy
      SCOPED_TRACE((pastProxy ? "past the proxy: " : "straight: ") + address.toStdString());
      const DownloadResult result = downloader.Get(address);
      EXPECT_FALSE(result.ok);
      EXPECT_TRUE(result.body.isEmpty());
      EXPECT_TRUE(result.error.contains(u"an address of this machine or its network"_s))
          << result.error.toStdString();
    }
  }
  EXPECT_EQ(canary.Requests(), QByteArray());
}

// The search host and LRCLIB may be set to a server of this machine; a
// redirect of theirs to another one is refused all the same.
TEST(DownloaderLocalAddressTest, AnAddressOfTheSettingsMayBeLocalButNotWhereItRedirectsTo) {
  CanaryWeb canary;
  FixtureWeb web;
  const ScopedProxy direct(std::nullopt);
  const Downloader settings{{}, {}, AddressSource::Settings};
  const Downloader page;

  EXPECT_FALSE(page.Get(canary.UrlFor(u"/plain.html"_s)).ok);
  EXPECT_FALSE(
      settings.Get(web.UrlFor(u"faults.test"_s, u"/__location?"_s + canary.UrlFor(u"/plain.html"_s))).ok);
  EXPECT_EQ(canary.Requests(), QByteArray());

  const DownloadResult own = settings.Get(canary.UrlFor(u"/__redirect/1/plain.html"_s));
  EXPECT_TRUE(own.ok) << own.error.toStdString();
  EXPECT_EQ(canary.Requests().count("\"GET "), 2);
}

TEST(DownloaderProxyTest, RealLookingAddressesReachTheFixturesThroughHttpProxy) {
  FixtureWeb web;
  const ScopedProxy proxy(web.ProxyUrl());
  const Downloader downloader{ShortDownloadLimits()};
  struct Case {
    const char* address;
    const char* fixture;
  };
  for (const Case c :
       {Case{"http://www.example-lyrics.test/lyrics/a/b.html", "www.example-lyrics.test/lyrics/a/b.html"},
        // A query first names a file of its own, else the page without it.
        Case{"http://www.example-lyrics.test/search?q=two words",
             "www.example-lyrics.test/search@q=two words"},
        Case{"http://www.example-lyrics.test/search?q=other", "www.example-lyrics.test/search"}}) {
    SCOPED_TRACE(c.address);
    const DownloadResult result = downloader.Get(QString::fromLatin1(c.address));
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.body, FixtureWebBytes(QString::fromLatin1(c.fixture)));
    EXPECT_EQ(result.finalAddress, QUrl(QString::fromLatin1(c.address)).toString(QUrl::FullyEncoded));
  }
}

// A page's links are requested exactly as HtmlDocument::Links resolved them:
// a stray "%" must not make the request escape the escapes beside it.
TEST(DownloaderProxyTest, RequestsALinkExactlyAsResolvedStrayPercentSignsAndAll) {
  FixtureWeb web;
  const ScopedProxy proxy(web.ProxyUrl());
  const Downloader downloader{ShortDownloadLimits()};
  const QStringList links = HtmlDocument::Links(
      QStringLiteral("<a href=\"100%-pure%20gold.html\">page</a>"
                     "<a href=\"/__headers/100%-caf%C3%A9.html?q=100%+sure&r=%zz%41\">echo</a>"),
      QStringLiteral("http://www.azlyrics.com/lyrics/strays/"));
  ASSERT_EQ(links,
            (QStringList{QStringLiteral("http://www.azlyrics.com/lyrics/strays/100%-pure%20gold.html"),
                         QStringLiteral(
                             "http://www.azlyrics.com/__headers/100%-caf%C3%A9.html?q=100%+sure&r=%zz%41")}));

  const DownloadResult page = downloader.Get(links[0]);
  EXPECT_TRUE(page.ok) << page.error.toStdString();
  EXPECT_EQ(page.body, FixtureWebBytes("www.azlyrics.com/lyrics/strays/100%-pure gold.html"));
  EXPECT_EQ(page.finalAddress, links[0]);

  // Through the proxy the request line holds the whole address.
  const DownloadResult echo = downloader.Get(links[1]);
  ASSERT_TRUE(echo.ok) << echo.error.toStdString();
  EXPECT_TRUE(echo.body.startsWith("GET " + links[1].toLatin1() + " HTTP/1.1\r\n"))
      << echo.body.toStdString();
}

}  // namespace
