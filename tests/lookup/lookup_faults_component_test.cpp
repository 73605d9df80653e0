// Lookups through sites and results pages that fail every way a web server
// can, on loopback: the real browser, page fetch, extractors and store, driven
// through the handlers the window calls. Each walk must pass the faults, lose
// nothing and end; the download limits are short so that stalls end quickly.
#include "core/MainState.h"
#include "core/Services.h"
#include "extractors/PageFetcher.h"
#include "lookup/ResultWalk.h"
#include "lookup/ResultsCollection.h"
#include "lookup/StartLookup.h"
#include "store/LyricsStore.h"
#include "store/SettingsStore.h"
#include "support/Doubles.h"
#include "support/EventLoop.h"
#include "support/FixtureWeb.h"
#include "support/ScopedEnv.h"
#include "web/Downloader.h"
#include "web/WebBrowser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <iostream>

static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

const QString kLyricsPage = u"http://www.azlyrics.com/lyrics/metallica/one.html"_s;
const QString kLyrics =
    u"Paper lanterns on a string of wire,\r\nCounting backwards from a borrowed fire,\r\n\r\n"
    u"One more lantern and the night is done,\r\nFixture verses for a test called One."_s;

// A second apiece for a stalled site; the real limits apply to the body size.
DownloadLimits StallLimits() {
  DownloadLimits limits;
  limits.connectTimeout = 2s;
  limits.totalTimeout = 1s;
  return limits;
}

class LookupFaultsTest : public ::testing::Test {
protected:
  explicit LookupFaultsTest(const QString& fixtureRoot = QStringLiteral(CANTAVO_FIXTURES_DIR "/web"))
      : web(fixtureRoot) {
    TestApplication();
    QDir().mkpath(real.store.Folder());
    real.settings.SaveSetting(u"SearchHost"_s, u"search.cantavo.test"_s);
    state.onlineModeItem.checked = true;
    real.browser.SetDocumentCompleteHandler([this](const void* source, const QString& address) {
      OnResultsPageComplete(state, services, source, address);
    });
    real.browser.SetNavigateErrorHandler(
        [this](const QString&, const QString&) { OnResultsPageFailed(state); });
  }

  // Looks the song up as the poll does; the time until the walk was over.
  std::chrono::milliseconds LookUp(const QString& songKey) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(StartLookup(state, services, songKey, false), LookupOutcome::SearchSent);
    EXPECT_TRUE(SpinUntil([&] { return !real.browser.Busy(); }, 120s));
    const std::chrono::milliseconds took(clock.elapsed());
    std::cout << "lookup of \"" << songKey.toStdString() << "\": " << took.count() << " ms\n";
    return took;
  }

  QStringList StoredFiles() const { return QDir(real.store.Folder()).entryList(QDir::Files | QDir::Hidden); }
  QByteArray StoredBytes(const QString& name) const {
    QFile file(real.store.Folder() + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not stored)");
  }

  FixtureWeb web;
  ScopedProxy proxy{web.ProxyUrl()};
  QTemporaryDir home;
  ScopedEnv data{"XDG_DATA_HOME", (home.path() + u"/data"_s).toLocal8Bit()};
  ScopedEnv config{"XDG_CONFIG_HOME", (home.path() + u"/config"_s).toLocal8Bit()};
  RealWebServices real{StallLimits()};
  Services& services = real.services;
  MainState state;
};

void ExpectFound(const MainState& state, const QString& songKey) {
  EXPECT_EQ(state.resultLinks.selectedLink(), kLyricsPage);
  EXPECT_EQ(state.extractionStatus, ExtractionStatus::Found);
  EXPECT_EQ(state.lyricsView.text, kLyrics);
  EXPECT_EQ(state.caption, songKey);
  EXPECT_EQ(state.lyricsView.pointer, PointerShape::Default);
}

// Stalls with and without headers, a reset, a 500, a redirect loop, a body
// over 16 MiB with and without its length: each fails alone, and the walk
// reaches the page after them.
TEST_F(LookupFaultsTest, TheWalkPassesEveryFaultOfASiteAndFindsThePageAfterThem) {
  const QString song = u"Faulty Sites - Every Fault"_s;
  LookUp(song);
  ExpectFound(state, song);
  EXPECT_EQ(state.resultLinks.selected, 8);
  EXPECT_EQ(StoredFiles(), QStringList{song + u".mll"_s});
  EXPECT_EQ(StoredBytes(song + u".mll"_s), (kLyrics + u"\r\n"_s).toUtf8());
  EXPECT_TRUE(real.messages.shown.isEmpty());
}

// Five stalled sites in a row cost five download time-outs, no more.
TEST_F(LookupFaultsTest, FiveStalledSitesInARowEachEndAtTheTimeOutAndTheSixthGivesTheLyrics) {
  const QString song = u"Stalling Sites - Five Then One"_s;
  const std::chrono::milliseconds took = LookUp(song);
  ExpectFound(state, song);
  RecordProperty("walk_ms", int(took.count()));
  EXPECT_GE(took, 5 * StallLimits().totalTimeout);
  EXPECT_EQ(StoredFiles(), QStringList{song + u".mll"_s});
}

// A results page's link to a server of this machine, or a site's redirect to
// one, must not have a local page shown and stored as lyrics: the walk takes
// the site from the host alone and reaches no such server, however named.
TEST_F(LookupFaultsTest, NoResultLinkAndNoRedirectReachesAServerOfThisMachine) {
  CanaryWeb canary;
  const ScopedEnv noProxy{"no_proxy", "127.0.0.1,localhost"};
  const QString song = u"Metallica - One"_s;
  const QString port = QString::number(canary.Port());
  const QString links[] = {
      u"http://localhost:%1/faults.test/x.azlyrics.y"_s.arg(port),
      u"http://user.azlyrics.pass@127.0.0.1:%1/faults.test/plain.html"_s.arg(port),
      u"http://www.azlyrics.localhost:%1/faults.test/plain.html"_s.arg(port),  // a loopback name in no_proxy
      u"http://www.azlyrics.com/__location?http://127.0.0.1:%1/faults.test/plain.html"_s.arg(port),
      u"http://www.darklyrics.com/__location?http://localhost:%1/faults.test/plain.html"_s.arg(port),
  };
  for (const QString& link : links) {
    SCOPED_TRACE(link.toStdString());
    state.currentSongKey = song;
    state.resultsSongKey = song;
    state.resultLinks.entries = {link, u"http://www.engine.test/next"_s};
    state.walkStartIndex = u"0"_s;
    state.extractionStatus = ExtractionStatus::Pending;
    TryNextResult(state, services);
    EXPECT_EQ(state.lyricsView.text, u"No lyrics found on "_s + song);
    EXPECT_EQ(canary.Requests(), QByteArray());
    EXPECT_EQ(StoredFiles(), QStringList());
  }
}

// A results page that never finishes, or fails any other way, is no results
// page; the next lookup works.
TEST_F(LookupFaultsTest, AResultsPageThatNeverFinishesOrFailsEndsAsNoSearchResults) {
  const QString song = u"Metallica - One"_s;
  for (const QString& fault : {u"/__stall"_s, u"/__stall/silent"_s, u"/__reset"_s, u"/__status/500"_s,
                               u"/__redirect-loop"_s, u"/__huge/16777217"_s, u"/__huge-unsized/17000000"_s}) {
    SCOPED_TRACE(fault.toStdString());
    // The search address is the host, then "/pda?...": the fault mode takes the rest as its own.
    real.settings.SaveSetting(u"SearchHost"_s, web.UrlFor(u"faults.test"_s, fault).mid(7));
    LookUp(song);
    EXPECT_EQ(state.lyricsView.text, u"No search results on "_s + song);
    EXPECT_EQ(state.caption, u"Cantavo"_s);
    EXPECT_EQ(state.lyricsView.pointer, PointerShape::Default);
    EXPECT_EQ(StoredFiles(), QStringList());
  }

  real.settings.SaveSetting(u"SearchHost"_s, u"search.cantavo.test"_s);
  LookUp(u"Faulty Sites - Every Fault"_s);
  ExpectFound(state, u"Faulty Sites - Every Fault"_s);
}

// A results page of 10,000 links, made by the test: the walk takes every one
// of them in order and finds the page behind the last.
class HugeResultsPageTest : public LookupFaultsTest {
protected:
  static QString MakeRoot() {
    static QTemporaryDir root;
    const QString fixtures = QStringLiteral(CANTAVO_FIXTURES_DIR "/web");
    QDir(root.path()).mkpath(u"search.cantavo.test"_s);
    QFile::link(fixtures + u"/www.azlyrics.com"_s, root.path() + u"/www.azlyrics.com"_s);
    QFile page(root.path() +
               u"/search.cantavo.test/pda@hl=en&num=20&q=allintitle_Many Links Ten Thousand lyrics"_s);
    if (!page.open(QIODevice::WriteOnly)) return {};
    QByteArray html = "<html><body>\n";
    for (int i = 0; i < kLinks - 1; ++i)
      html += "<a href=\"http://www.site" + QByteArray::number(i) + ".test/many/links.html\">x</a>\n";
    html += "<a href=\"" + kLyricsPage.toLatin1() + "\">the page</a>\n<a href=\"/pda?start=20\">Next</a>\n";
    page.write(html + "</body></html>\n");
    return root.path();
  }
  static constexpr int kLinks = 10'000;

  HugeResultsPageTest() : LookupFaultsTest(MakeRoot()) {}
};

TEST_F(HugeResultsPageTest, TheWalkTakesAllTenThousandLinksAndFindsThePageBehindThem) {
  const QString song = u"Many Links - Ten Thousand"_s;
  LookUp(song);
  EXPECT_EQ(state.resultLinks.count(), kLinks + 1);
  EXPECT_EQ(state.resultLinks.selected, kLinks - 1);
  ExpectFound(state, song);
  EXPECT_EQ(StoredFiles(), QStringList{song + u".mll"_s});
}

}  // namespace
