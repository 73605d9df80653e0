// A lookup from the search to the lyrics shown, on loopback: the fixture server
// is the search host and, as the proxy, every lyrics site. The real browser,
// page fetch, extractors, store and settings, driven through the handlers the
// window calls; and cantavo-cli lookup, end to end.
#include "core/MainState.h"
#include "core/ProperCase.h"
#include "core/Services.h"
#include "extractors/PageFetcher.h"
#include "lookup/ResultWalk.h"
#include "lookup/ResultsCollection.h"
#include "lookup/StartLookup.h"
#include "store/LyricsStore.h"
#include "store/SettingsStore.h"
#include "support/CliRun.h"
#include "support/Doubles.h"
#include "support/EventLoop.h"
#include "support/FixtureWeb.h"
#include "support/QStringPrinter.h"
#include "support/ScopedEnv.h"
#include "web/Downloader.h"
#include "web/WebBrowser.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {
using namespace Qt::Literals::StringLiterals;

const QString kSong = u"cedar and smoke - winter ledger"_s;
const QString kFirstGood = u"http://www.lyricsondemand.com/c/cedarandsmokelyrics/winterledgerlyrics.html"_s;
const QString kSecondGood =
    u"http://www.elyrics.net/read/m/mira-stonefield-lyrics/northbound-glass-lyrics.html"_s;
constexpr int kFirstGoodEntry =
    6;  // after two engine links, a 404, a page without its end marker, two unknown keys
constexpr int kEntries = 9;

// A user's folders in a temporary place, with the fixture server as the search
// host. LRCLIB is off: these tests follow the web search alone.
struct UserFolders {
  QTemporaryDir dir;
  ScopedEnv data{"XDG_DATA_HOME", (dir.path() + u"/data"_s).toLocal8Bit()};
  ScopedEnv config{"XDG_CONFIG_HOME", (dir.path() + u"/config"_s).toLocal8Bit()};
  UserFolders() {
    SettingsStore().SaveSetting(u"SearchHost"_s, u"search.cantavo.test"_s);
    SettingsStore().SaveSetting(u"UseLrclib"_s, u"False"_s);
  }
};

QString StoredText(const QString& songKey) {
  LyricsStore store(LyricsStore::DefaultLyricsFolder());
  const std::optional<QString> path = store.FindLyricsFile(songKey);
  if (!path) return u"(not stored)"_s;
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly)) return u"(unreadable)"_s;
  return QString::fromUtf8(file.readAll());
}

class LookupTest : public ::testing::Test {
protected:
  LookupTest() {
    TestApplication();
    QDir().mkpath(real.store.Folder());
    state.onlineModeItem.checked = true;
    // Wired as the window wires its browser.
    real.browser.SetDocumentCompleteHandler([this](const void* source, const QString& address) {
      OnResultsPageComplete(state, services, source, address);
    });
    real.browser.SetNavigateErrorHandler(
        [this](const QString&, const QString&) { OnResultsPageFailed(state); });
  }

  // Starts the lookup as the poll does and waits until the results page has been handled.
  void LookUp(const QString& songKey) {
    ASSERT_EQ(StartLookup(state, services, songKey, false), LookupOutcome::SearchSent);
    EXPECT_EQ(state.lyricsView.pointer, PointerShape::Wait);
    ASSERT_TRUE(SpinUntil([&] { return !real.browser.Busy(); }));
  }

  FixtureWeb web;
  ScopedProxy proxy{web.ProxyUrl()};
  UserFolders folders;
  RealWebServices real;
  Services& services = real.services;
  MainState state;
};

TEST_F(LookupTest, WalkPassesFailingLinksShowsAndStoresLyricsAndNextResultMovesOn) {
  LookUp(kSong);

  ASSERT_EQ(state.resultLinks.count(), kEntries);
  EXPECT_EQ(state.resultLinks.selected, kFirstGoodEntry);
  EXPECT_EQ(state.resultLinks.selectedLink(), kFirstGood);
  EXPECT_EQ(state.extractionStatus, ExtractionStatus::Found);
  EXPECT_TRUE(state.lyricsView.text.startsWith(u"Write it in the winter ledger,"_s))
      << state.lyricsView.text.toStdString();
  EXPECT_EQ(state.caption, ProperCase(kSong));
  EXPECT_EQ(state.caption, u"Cedar And Smoke - Winter Ledger"_s);
  EXPECT_TRUE(state.nextResultItem.enabled);
  EXPECT_EQ(state.lyricsView.pointer, PointerShape::Default);
  EXPECT_EQ(StoredText(kSong), state.lyricsView.text + u"\r\n"_s);
  EXPECT_TRUE(real.messages.shown.isEmpty());

  OnNextResultClicked(state, services);
  EXPECT_EQ(state.resultLinks.selectedLink(), kSecondGood);
  EXPECT_TRUE(state.lyricsView.text.startsWith(u"Every window on the northbound train"_s))
      << state.lyricsView.text.toStdString();
  EXPECT_TRUE(state.nextResultItem.enabled);
  EXPECT_EQ(StoredText(kSong), state.lyricsView.text + u"\r\n"_s);

  // The engine's last link only ends the walk.
  OnNextResultClicked(state, services);
  EXPECT_EQ(state.resultLinks.selected, kEntries - 1);
  EXPECT_EQ(state.lyricsView.text, u"No lyrics found on "_s + kSong);
  EXPECT_FALSE(state.nextResultItem.enabled);
  EXPECT_EQ(state.caption, u"Cantavo"_s);
}

// Each site of this results page sends the headers of a page and then
// nothing, which the downloader alone would wait out for 30 s a link.
TEST_F(LookupTest, TheWalkEndsAtTheLookupsDeadlineAndStoresNothing) {
  using namespace std::chrono_literals;
  const QString song = u"stalling sites - six links"_s;
  const auto start = CancelToken::Clock::now();
  real.fetcher.Cancellation().SetDeadline(start + 4s);
  LookUp(song);

  EXPECT_LT(CancelToken::Clock::now() - start, 25s);
  EXPECT_EQ(state.resultLinks.selected, 2);  // the first stalling site, cut off at the deadline
  EXPECT_EQ(state.extractionStatus, ExtractionStatus::NotFound);
  EXPECT_EQ(state.lyricsView.text, u"No lyrics found on "_s + song);
  EXPECT_EQ(state.lyricsView.pointer, PointerShape::Default);
  EXPECT_EQ(StoredText(song), u"(not stored)"_s);
}

// The first four sites' pages arrive without lyrics; the fifth has them.
TEST_F(LookupTest, TheWalkPassesPagesThatArriveWithoutLyrics) {
  const QString song = u"blank pages - late bloom"_s;
  LookUp(song);

  EXPECT_EQ(state.resultLinks.selectedLink(),
            u"http://www.azlyrics.com/lyrics/foxgloveradio/staticbloom.html"_s);
  EXPECT_EQ(state.extractionStatus, ExtractionStatus::Found);
  EXPECT_TRUE(state.lyricsView.text.contains(u"Static bloom on the kitchen screen,"_s))
      << state.lyricsView.text.toStdString();
  EXPECT_EQ(StoredText(song), state.lyricsView.text + u"\r\n"_s);
}

TEST_F(LookupTest, SearchWhoseResultsPageFailsShowsNoSearchResults) {
  LookUp(u"nobody - nothing at all"_s);

  EXPECT_EQ(state.lyricsView.text, u"No search results on nobody - nothing at all"_s);
  EXPECT_EQ(state.lyricsView.pointer, PointerShape::Default);
  EXPECT_FALSE(state.nextResultItem.enabled);
  EXPECT_EQ(state.caption, u"Cantavo"_s);
  EXPECT_EQ(StoredText(u"nobody - nothing at all"_s), u"(not stored)"_s);
}

TEST(CliLookup, FindsStoresAndThenShowsFromTheStore) {
  FixtureWeb web;
  ScopedProxy proxy{web.ProxyUrl()};
  UserFolders folders;

  const CliLookupRun found = RunCliLookup({kSong, u"--json"_s});
  EXPECT_EQ(found.exitCode, 0);
  EXPECT_EQ(found.json[u"key"_s].toString(), kSong);
  EXPECT_EQ(found.json[u"outcome"_s].toString(), u"found"_s);
  EXPECT_EQ(found.json[u"source"_s].toString(), kFirstGood);
  EXPECT_EQ(found.json[u"site"_s].toString(), u"lyricsondemand"_s);
  const QString lyrics = found.json[u"text"_s].toString();
  EXPECT_TRUE(lyrics.startsWith(u"Write it in the winter ledger,"_s)) << lyrics.toStdString();
  EXPECT_EQ(StoredText(kSong), lyrics + u"\r\n"_s);

  const CliLookupRun stored = RunCliLookup({kSong, u"--json"_s, u"--offline"_s});
  EXPECT_EQ(stored.exitCode, 0);
  EXPECT_EQ(stored.json[u"outcome"_s].toString(), u"stored"_s);
  EXPECT_FALSE(stored.json.contains(u"site"_s));
  EXPECT_EQ(stored.json[u"text"_s].toString(), lyrics + u"\r\n"_s);
}

TEST(CliLookup, ExitCodesSayWhetherLyricsWereShown) {
  FixtureWeb web;
  ScopedProxy proxy{web.ProxyUrl()};
  UserFolders folders;
  struct Case {
    QStringList args;
    int exitCode;
    QString outcome;
  };
  const Case cases[] = {
      {{u"nobody - nothing at all"_s, u"--json"_s}, 1, u"no-results"_s},
      {{kSong, u"--offline"_s, u"--json"_s}, 1, u"nothing-done"_s},
      {{u"--json"_s}, 2, {}},
      {{kSong, u"--online"_s, u"--offline"_s}, 2, {}},
      {{kSong, u"another - song"_s}, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const CliLookupRun run = RunCliLookup(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.json[u"outcome"_s].toString(), c.outcome);
  }
}

// The tool reads "Online" by the window's rule, and leaves it as stored.
TEST(CliLookup, OnlineModeIsOnUnlessStoredFalseOrGivenOtherwise) {
  FixtureWeb web;
  ScopedProxy proxy{web.ProxyUrl()};
  UserFolders folders;
  struct Case {
    const char* stored;
    QStringList flags;
    QString outcome;
  };
  const Case cases[] = {
      {"False", {}, u"nothing-done"_s},
      {"false", {}, u"no-results"_s},
      {"", {}, u"no-results"_s},
      {"False", {u"--online"_s}, u"no-results"_s},
      {"True", {u"--offline"_s}, u"nothing-done"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored + c.flags.join(u' ').toStdString());
    SettingsStore().SaveSetting(u"Online"_s, QString::fromLatin1(c.stored));
    const CliLookupRun run = RunCliLookup(QStringList{u"nobody - nothing at all"_s, u"--json"_s} + c.flags);
    EXPECT_EQ(run.json[u"outcome"_s].toString(), c.outcome);
    EXPECT_EQ(SettingsStore().GetSetting(u"Online"_s), QString::fromLatin1(c.stored));
  }
}

}  // namespace
