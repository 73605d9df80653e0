// The page fetch against the loopback fixture web server, with the user's
// temporary folder pointed at a fresh folder so that any file the fetch
// writes shows.

#include "core/MainState.h"
#include "extractors/PageFetcher.h"
#include "support/FixtureWeb.h"
#include "support/ScopedEnv.h"
#include "web/Downloader.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Notes the files in the temporary folder as each download starts.
class SpyingDownloader : public Downloader {
public:
  SpyingDownloader(DownloadLimits limits, QString folder) : Downloader(limits), folder_(std::move(folder)) {}

  DownloadResult Get(const QString& address, const CancelToken* cancel) const override {
    seen.append(FilesIn(folder_));
    return Downloader::Get(address, cancel);
  }

  mutable QStringList seen;  // the files in the temporary folder during each download

private:
  QString folder_;
};

class PageFetchTest : public ::testing::Test {
protected:
  QTemporaryDir tempFolder;  // made in the real temporary folder, before TMPDIR moves
  ScopedEnv tmpdir{"TMPDIR", tempFolder.path().toLocal8Bit()};
  FixtureWeb web;
  // A page's link reaches no server of this machine but through a proxy.
  ScopedProxy proxy{web.ProxyUrl()};
  SpyingDownloader downloader{ShortDownloadLimits(), tempFolder.path()};
  WebPageFetcher fetcher{downloader};
  MainState state;

  void SetUp() override { ASSERT_TRUE(tempFolder.isValid()); }

  // Selects the one result entry, the page `path` of the faults.test host, and fetches it.
  bool Fetch(const QString& path) {
    state.resultLinks.entries = {"http://faults.test" + path};
    state.resultLinks.selected = 0;
    return fetcher.FetchResultPage(state);
  }

  QStringList LeftBehind() const { return FilesIn(tempFolder.path()); }
};

TEST_F(PageFetchTest, PutsThePageIntoTheViewAndWritesNoFile) {
  state.lyricsView.text = QStringLiteral("before");
  EXPECT_TRUE(Fetch("/plain.html"));
  EXPECT_EQ(state.lyricsView.text, QString::fromLatin1(FixtureWebBytes("faults.test/plain.html")));
  EXPECT_EQ(LeftBehind(), QStringList());
}

TEST_F(PageFetchTest, NoFileIsWrittenWhileThePageDownloads) {
  ASSERT_TRUE(Fetch("/plain.html"));
  ASSERT_TRUE(Fetch("/plain.html"));
  EXPECT_EQ(downloader.seen, QStringList());
  EXPECT_EQ(LeftBehind(), QStringList());
}

TEST_F(PageFetchTest, AFailedDownloadLeavesTheViewAsItWas) {
  for (const char* path : {"/__status/404", "/__status/500", "/no-such-page.html", "/__redirect-loop",
                           "/__stall", "/__reset", "/__huge/1001", "/__huge-unsized/1001", "/to-file.html"}) {
    SCOPED_TRACE(path);
    state.lyricsView.text = QStringLiteral("before");
    bool downloaded = true;
    EXPECT_NO_THROW(downloaded = Fetch(QString::fromLatin1(path)));
    EXPECT_FALSE(downloaded);
    EXPECT_EQ(state.lyricsView.text, "before");
    EXPECT_EQ(LeftBehind(), QStringList());
  }
}

TEST_F(PageFetchTest, WithoutASelectedEntryNothingIsDownloaded) {
  state.resultLinks.entries = {QStringLiteral("http://faults.test/plain.html")};
  state.resultLinks.selected = -1;
  EXPECT_FALSE(fetcher.FetchResultPage(state));
  EXPECT_EQ(state.lyricsView.text, QString());
  EXPECT_EQ(LeftBehind(), QStringList());
}

TEST_F(PageFetchTest, AZeroBytePageEmptiesTheView) {
  state.lyricsView.text = QStringLiteral("before");
  EXPECT_TRUE(Fetch("/empty.html"));
  EXPECT_EQ(state.lyricsView.text, QString());
  EXPECT_EQ(LeftBehind(), QStringList());
}

TEST_F(PageFetchTest, DecodesThePageByItsCharacterSet) {
  struct Case {
    const char* path;
    QString expected;  // a part of the decoded page
  };
  const Case cases[] = {
      {"/__charset/Shift_JIS/sjis.html", QStringLiteral(u"<p>夜空のソナタ</p>")},  // named by Content-Type
      {"/utf8.html", QStringLiteral(u"<p>Smörgåsbord – naïve café ♪</p>")},        // named by <meta charset>
      {"/sjis.html", QStringLiteral(u"<p>\u2013\u00e9")},  // named nowhere: windows-1252, byte by byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_TRUE(Fetch(QString::fromLatin1(c.path)));
    EXPECT_TRUE(state.lyricsView.text.contains(c.expected)) << state.lyricsView.text.toStdString();
    EXPECT_EQ(LeftBehind(), QStringList());
  }
}

TEST_F(PageFetchTest, TwoFetchesInARowShowTheSecondPage) {
  EXPECT_TRUE(Fetch("/plain.html"));
  EXPECT_TRUE(Fetch("/utf8.html"));
  EXPECT_EQ(state.lyricsView.text, QString::fromUtf8(FixtureWebBytes("faults.test/utf8.html")));
  EXPECT_EQ(LeftBehind(), QStringList());
}

TEST_F(PageFetchTest, NeedsNoTemporaryFolder) {
  const ScopedEnv missing("TMPDIR", (tempFolder.path() + "/missing").toLocal8Bit());
  EXPECT_TRUE(Fetch("/plain.html"));
  EXPECT_EQ(state.lyricsView.text, QString::fromLatin1(FixtureWebBytes("faults.test/plain.html")));
}

}  // namespace
