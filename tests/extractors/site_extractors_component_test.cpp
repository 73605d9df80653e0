// The 25 extractors on their pages as the program meets them: downloaded from
// their real-looking addresses, which the loopback fixture web server answers
// as a proxy, into a store in a temporary folder.
#include "SitePages.h"

#include "core/MainState.h"
#include "core/Services.h"
#include "extractors/PageFetcher.h"
#include "support/Doubles.h"
#include "support/FixtureWeb.h"
#include "support/QStringPrinter.h"
#include "web/Downloader.h"

#include <gtest/gtest.h>
#include <QFile>
#include <ostream>

namespace {

class DownloadedPage : public testing::Test {
protected:
  FixtureWeb web;
  ScopedProxy proxy{web.ProxyUrl()};
  Downloader downloader;
  WebPageFetcher fetcher{downloader};
  TestServices test;
  Services services{test.store,    test.settings, test.browser, fetcher,
                    test.messages, test.windows,  test.mpris};
  MainState state;

  void Extract(SiteExtractor extract, const QString& address, const QString& songKey) {
    state.resultLinks.entries = {address};
    state.resultLinks.selected = 0;
    state.currentSongKey = songKey;
    state.lyricsView.pointer = PointerShape::Wait;
    extract(state, services);
  }

  QByteArray StoredFile(const QString& songKey) const {
    QFile file(test.store.LyricsFilePath(songKey));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
  }
};

TEST_F(DownloadedPage, EverySiteExtractsTheLyricsOfItsPage) {
  for (const SitePage& site : kSitePages) {
    SCOPED_TRACE(site.siteKey);
    Extract(ExtractorOf(site.siteKey), QString::fromLatin1(site.address), QString::fromUtf8(site.songKey));
    EXPECT_EQ(state.extractionStatus, ExtractionStatus::Found);
    EXPECT_EQ(state.lyricsView.text, ViewText(site.lyrics));
    EXPECT_EQ(StoredFile(QString::fromUtf8(site.songKey)),
              (ViewText(site.lyrics) + QStringLiteral("\r\n")).toUtf8());
  }
}

// The whole page would take the empty view of a failed download for lyrics,
// store an empty file and so never look the song up again.
TEST_F(DownloadedPage, APageTheServerDoesNotHaveIsNoLyricsEvenForTheWholePage) {
  Extract(ExtractAzLyrics, QStringLiteral("http://www.azlyrics.com/lyrics/nobody/nothing.html"),
          QStringLiteral("nobody - nothing"));
  EXPECT_EQ(state.extractionStatus, ExtractionStatus::NotFound);
  EXPECT_EQ(state.lyricsView.text, "");
  EXPECT_EQ(state.caption, "Cantavo");
  EXPECT_EQ(state.lyricsView.pointer, PointerShape::Wait);
  EXPECT_FALSE(QFile::exists(test.store.LyricsFilePath(QStringLiteral("nobody - nothing"))));
}

// Pages that arrive and hold no lyrics: stored, an empty file would stand for
// the song's lyrics for good.
TEST_F(DownloadedPage, APageThatArrivesWithoutLyricsIsNoLyrics) {
  struct Case {
    const char* name;
    SiteExtractor extract;
    const char* address;
  };
  const Case cases[] = {
      {"an empty page with status 200", ExtractAzLyrics,
       "http://www.azlyrics.com/lyrics/blankpages/empty.html"},
      {"status 204", ExtractDarkLyrics, "http://www.darklyrics.com/lyrics/blankpages/nocontent.html"},
      {"a body that only a script fills", ExtractAnimeLyrics,
       "http://www.animelyrics.com/blankpages/scriptfilled.htm"},
      {"an end marker right at the cut start", ExtractLyricsCafe,
       "http://www.lyricscafe.com/blankpages/emptycut.htm"},
  };
  const QString songKey = QStringLiteral("blank pages - late bloom");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state = MainState();
    Extract(c.extract, QString::fromLatin1(c.address), songKey);
    EXPECT_EQ(state.extractionStatus, ExtractionStatus::NotFound);
    EXPECT_EQ(state.caption, "Cantavo");
    EXPECT_EQ(state.lyricsView.pointer, PointerShape::Wait);
    EXPECT_FALSE(QFile::exists(test.store.LyricsFilePath(songKey)));
  }
}

// Numeric references put terminal commands into a page's text; none of them is shown or stored, whether the site's row tidies the
// line ends or not.
TEST_F(DownloadedPage, ControlCharactersOfAPageAreNeitherShownNorStored) {
  struct Case {
    const char* siteKey;
    const char* address;
    QString lyrics;
  };
  const QString lines =
      QStringLiteral("]0;TITLERetitled at the start\r\n[2J[HCleared the screen\r\nRed and deleted");
  const Case cases[] = {
      {"azlyrics", "http://www.azlyrics.com/lyrics/signalflare/escapesequence.html", lines},
      {"lyricsfreak", "http://www.lyricsfreak.com/s/signal_flare/escape_sequence.html",
       QStringLiteral("\r\n") + lines + QStringLiteral("\r\n")},
  };
  const QString songKey = QStringLiteral("signal flare - escape sequence");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.siteKey);
    state = MainState();
    Extract(ExtractorOf(c.siteKey), QString::fromLatin1(c.address), songKey);
    EXPECT_EQ(state.extractionStatus, ExtractionStatus::Found);
    EXPECT_EQ(state.lyricsView.text, c.lyrics);
    EXPECT_EQ(StoredFile(songKey), (c.lyrics + QStringLiteral("\r\n")).toUtf8());
  }
}

}  // namespace
