// The 25 site extractors on pages of their own sites, and the framework's
// failure paths: the real renderer, the real store in a temporary folder, and
// a fetcher that serves the fixture pages by address.
#include "SitePages.h"

#include "core/MainState.h"
#include "extractors/SiteTable.h"
#include "html/HtmlDocument.h"
#include "support/Doubles.h"
#include "support/LogCapture.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <ostream>
#include <vector>

namespace {

QString FixturePage(const char* address) {
  const QUrl url(QString::fromLatin1(address));
  QFile file(QStringLiteral(CANTAVO_FIXTURES_DIR "/web/") + url.host() + url.path());
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  return HtmlDocument::DecodePage(file.readAll());
}

// One extractor call as the result walk makes it: the entry selected, the
// song key in currentSongKey, the wait pointer of a running search showing.
class ExtractorCall {
public:
  void Serve(const QString& address, const QString& page) { test_.fetcher.pages.insert(address, page); }
  void FailWithAnError(const QString& address) { test_.fetcher.erring.append(address); }

  // Sets up the state afresh, runs the extractor and returns a reference to the state held here.
  // The reference is valid only while this object lives, and a second call changes what it shows.
  const MainState& Call(SiteExtractor extract, const QString& address, const QString& songKey) {
    state_.resultLinks.entries = {address};
    state_.resultLinks.selected = 0;
    state_.currentSongKey = songKey;
    // A recognisable old text, so a view that was not replaced can be told from one that was
    // emptied.
    state_.lyricsView.text = QStringLiteral("the lyrics shown before");
    // Success must turn this into the default pointer, while a failure must leave it. Starting
    // from Default would hide the difference.
    state_.lyricsView.pointer = PointerShape::Wait;
    extract(state_, test_.services);
    return state_;
  }

  // A missing file gives a text of its own, so it can't be mistaken for a stored file that is
  // empty.
  QByteArray StoredFile(const QString& songKey) const {
    QFile file(test_.store.LyricsFilePath(songKey));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
  }
  bool NothingStored() const { return QDir(test_.lyricsFolder).isEmpty(); }
  // ASSERT_TRUE needs a function returning void and leaves only this helper: if the removal fails,
  // the calling test is marked as failed but still runs on.
  void RemoveLyricsFolder() { ASSERT_TRUE(QDir(test_.lyricsFolder).removeRecursively()); }
  const QStringList& MessagesShown() const { return test_.messages.shown; }

private:
  TestServices test_;
  MainState state_;
};

void ExpectSuccess(const ExtractorCall& call,
                   const MainState& state,
                   const QString& lyrics,
                   const char* songKey,
                   const char* caption) {
  EXPECT_EQ(state.extractionStatus, ExtractionStatus::Found);
  EXPECT_EQ(state.lyricsView.text, lyrics);
  EXPECT_EQ(state.caption, QString::fromUtf8(caption));
  EXPECT_EQ(state.lyricsView.pointer, PointerShape::Default);
  // The stored file is the shown text in UTF-8 plus one closing CR LF, which the view itself
  // doesn't have.
  EXPECT_EQ(call.StoredFile(QString::fromUtf8(songKey)), (lyrics + QStringLiteral("\r\n")).toUtf8());
  EXPECT_TRUE(call.MessagesShown().isEmpty());
}

// A failure reports "False" and touches neither the caption, the store nor the pointer.
void ExpectFailure(const ExtractorCall& call, const MainState& state) {
  EXPECT_EQ(state.extractionStatus, ExtractionStatus::NotFound);
  // Call never sets the caption, so this is the caption of a new MainState, left alone. The view's
  // text isn't checked here because it depends on how far the extractor got.
  EXPECT_EQ(state.caption, "Cantavo");
  EXPECT_EQ(state.lyricsView.pointer, PointerShape::Wait);
  EXPECT_TRUE(call.NothingStored());
}

// Works on its own copy and leaves characters outside ASCII alone: "startprint" becomes
// "STARTPRINT", while an "é" stays as it is.
QString SwapAsciiCase(QString text) {
  for (QChar& c : text)
    if (c.unicode() < 128 && c.isLetter()) c = c.isUpper() ? c.toLower() : c.toUpper();
  return text;
}

// The filter is a plain function pointer, so a lambda passed here can't capture anything. The
// sites keep their table order.
std::vector<SitePage> SitesWhere(bool (*keep)(const SitePage&)) {
  std::vector<SitePage> sites;
  for (const SitePage& site : kSitePages)
    if (keep(site)) sites.push_back(site);
  return sites;
}

// GoogleTest allows only letters, digits and underscores in parameter names, hence the replaced
// hyphen. The names must also stay unique after that replacement.
std::string SiteName(const testing::TestParamInfo<SitePage>& info) {
  return QString::fromLatin1(info.param.siteKey).replace(u'-', u'_').toStdString();
}

class EverySite : public testing::TestWithParam<SitePage> {};

TEST_P(EverySite, ExtractsTheLyricsOfItsPage) {
  const SitePage& site = GetParam();
  const QString address = QString::fromLatin1(site.address);
  ExtractorCall call;
  call.Serve(address, FixturePage(site.address));

  const MainState& state = call.Call(ExtractorOf(site.siteKey), address, QString::fromUtf8(site.songKey));

  ExpectSuccess(call, state, ViewText(site.lyrics), site.songKey, site.caption);
}

INSTANTIATE_TEST_SUITE_P(Sites, EverySite, testing::ValuesIn(kSitePages), SiteName);

class CuttingSite : public testing::TestWithParam<SitePage> {};

// Expects the same lyrics as from the unchanged page, so the marker search has to ignore case. The
// replacement below does match case, so startOnPage and endOnPage must be spelled exactly as on
// the fixture page.
TEST_P(CuttingSite, FindsMarkersWrittenInOtherLetterCase) {
  const SitePage& site = GetParam();
  const QString address = QString::fromLatin1(site.address);
  QString page = FixturePage(site.address);
  for (const char* marker : {site.startOnPage, site.endOnPage})
    page.replace(QString::fromUtf8(marker), SwapAsciiCase(QString::fromUtf8(marker)));
  ExtractorCall call;
  call.Serve(address, page);

  const MainState& state = call.Call(ExtractorOf(site.siteKey), address, QString::fromUtf8(site.songKey));

  ExpectSuccess(call, state, ViewText(site.lyrics), site.songKey, site.caption);
}

TEST_P(CuttingSite, FailsWithoutItsEndMarkerAndKeepsThePageItSearched) {
  const SitePage& site = GetParam();
  const QString address = QString::fromLatin1(site.address);
  QString page = FixturePage(site.address);
  // Removes the marker in every letter case, since the extractor would also find one written
  // differently.
  page.remove(QString::fromUtf8(site.endOnPage), Qt::CaseInsensitive);
  ExtractorCall call;
  call.Serve(address, page);

  const MainState& state = call.Call(ExtractorOf(site.siteKey), address, QString::fromUtf8(site.songKey));

  ExpectFailure(call, state);
  // The view keeps the text that was searched: the rendered text for sites that look for their
  // markers there, the raw markup for the others.
  EXPECT_EQ(state.lyricsView.text,
            site.markers == SearchesRenderedText ? HtmlDocument::RenderInnerText(page) : page);
}

INSTANTIATE_TEST_SUITE_P(Sites,
                         CuttingSite,
                         testing::ValuesIn(SitesWhere([](const SitePage& s) {
                           // Whole-page sites have no markers to swap or remove, so these tests
                           // would mean nothing for them.
                           return s.markers != WholePage;
                         })),
                         SiteName);

// sing365 cuts a second time, which a page without its markers cannot pass.
class SingleCutSite : public testing::TestWithParam<SitePage> {};

TEST_P(SingleCutSite, WithoutItsStartMarkerCutsFromThePositionOfItsOffset) {
  const SitePage& site = GetParam();
  const QString address = QString::fromLatin1(site.address);
  // 72 characters without markup or white space, so rendering and cleanup have nothing to change
  // and the first characters of the result show where the cut began. An offset above 72 would
  // leave nothing to cut.
  const QString filler =
      QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  ExtractorCall call;
  call.Serve(address, filler + QString::fromUtf8(site.endOnPage));

  const MainState& state = call.Call(ExtractorOf(site.siteKey), address, QString::fromUtf8(site.songKey));

  // The offset counts from 1 and mid() from 0. With an offset of 7 the lyrics would start at
  // filler.mid(6), that is "6789abc".
  ExpectSuccess(call, state, filler.mid(site.offset - 1), site.songKey, site.caption);
}

INSTANTIATE_TEST_SUITE_P(Sites,
                         SingleCutSite,
                         testing::ValuesIn(SitesWhere([](const SitePage& s) {
                           // qstrcmp compares the characters; != on two const char pointers would
                           // compare addresses.
                           return s.markers != WholePage && qstrcmp(s.siteKey, "sing365") != 0;
                         })),
                         SiteName);

TEST(SiteExtractors, AFailedDownloadFailsOnEverySite) {
  // Walks the site table itself, not the fixture list, so a new row is covered without a page of
  // its own.
  for (const SiteTableRow& row : SiteTable()) {
    SCOPED_TRACE(row.siteKey.data());
    // Built anew for each row, so neither the state nor a stored file carries over from the site
    // before.
    ExtractorCall call;
    const MainState& state = call.Call(row.extract, QStringLiteral("http://www.unreachable.test/page.html"),
                                       QStringLiteral("a - b"));
    ExpectFailure(call, state);
    // The old text must be gone: a failed download empties the view.
    EXPECT_EQ(state.lyricsView.text, "");
  }
}

TEST(SiteExtractors, AnErrorWhileFetchingFailsOnEverySiteAndLeavesATrace) {
  const QString address = QStringLiteral("http://www.azlyrics.com/lyrics/a/b.html");
  for (const SiteTableRow& row : SiteTable()) {
    SCOPED_TRACE(row.siteKey.data());
    // Has to exist before the call to catch its message, and it switches on the debug output of
    // this category.
    const LogCapture trace(QStringLiteral("cantavo.extractors.debug=true"));
    ExtractorCall call;
    call.FailWithAnError(address);
    ExpectFailure(call, call.Call(row.extract, address, QStringLiteral("a - b")));
    // Compares the whole list, so a second message, or none, fails as well.
    EXPECT_EQ(trace.Messages(),
              QStringList(QStringLiteral("cantavo.extractors: the \"%1\" extractor found no lyrics "
                                         "on \"%2\" - the fetch failed with an error")
                              .arg(row.siteKey, address)));
  }
}

// The automatic save shows only a failure, and the lyrics stay found and shown.
TEST(SiteExtractors, AFailedSaveIsShownAndTheLyricsStayFound) {
  const SitePage& site = kSitePages[0];
  const QString address = QString::fromLatin1(site.address);
  ExtractorCall call;
  call.Serve(address, FixturePage(site.address));
  // The folder goes after the store was set up and before the extraction, so that only the save
  // fails.
  call.RemoveLyricsFolder();

  const MainState& state = call.Call(ExtractorOf(site.siteKey), address, QString::fromUtf8(site.songKey));

  EXPECT_EQ(state.extractionStatus, ExtractionStatus::Found);
  EXPECT_EQ(state.lyricsView.text, ViewText(site.lyrics));
  EXPECT_EQ(state.lyricsView.pointer, PointerShape::Default);
  EXPECT_EQ(call.MessagesShown(), QStringList{QStringLiteral("Path not found76ww")});
}

// Stored, empty lyrics would stand for the song's lyrics for good, and the
// song would never be searched again.
TEST(SiteExtractors, LyricsThatAreEmptyOrOnlyWhiteSpaceAreNoLyrics) {
  struct Case {
    const char* name;
    SiteExtractor extract;
    QString page;
  };
  // Covers a page with no text, markers with nothing between them, and cuts holding only white
  // space, where no-break and ideographic spaces count too. The extractors are called directly, so
  // the address need not belong to their site.
  const Case cases[] = {
      {"an empty page on the whole-page site", ExtractAzLyrics, QString()},
      {"an empty page on a cutting site", ExtractLyricsCafe, QString()},
      {"a page of white space and empty elements", ExtractAzLyrics,
       QStringLiteral("<p>&nbsp;</p>\r\n<br><br><div> \t </div><script>show()</script>")},
      {"an end marker right at the cut start", ExtractLyricsCafe,
       QStringLiteral("<p>menu</p><!-- startprint --><!-- stopprint --><p>footer</p>")},
      {"a cut of white space", ExtractLyricsCafe,
       QStringLiteral("<p>menu</p><!-- startprint --> <br>&nbsp;<br>\u3000 <!-- stopprint --><p>footer</p>")},
      {"a cut of white space on a site without cleanup", ExtractLyricsFreak,
       QStringLiteral("<div class=\"lyrics\">\r\n \r\n<SCRIPT LANGUAGE=\"javascript\"></SCRIPT>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString address = QStringLiteral("http://www.site.test/a/b.html");
    ExtractorCall call;
    call.Serve(address, c.page);
    ExpectFailure(call, call.Call(c.extract, address, QStringLiteral("a - b")));
  }
}

class Sing365 : public testing::Test {
protected:
  // The tests call ExtractSing365 on this page, so the first entry of kSitePages must stay
  // sing365's. It is declared first because address and page are initialised from it.
  const SitePage& site = kSitePages[0];
  const QString address = QString::fromLatin1(site.address);
  const QString page = FixturePage(site.address);
  ExtractorCall call;

  const MainState& CallOn(const QString& changedPage) {
    // Catches a replacement that found nothing on the page, which would leave the test running on
    // the unchanged fixture.
    EXPECT_NE(changedPage, page);
    call.Serve(address, changedPage);
    return call.Call(ExtractSing365, address, QString::fromUtf8(site.songKey));
  }
};

TEST_F(Sing365, FailsWhenTheFirstCutHoldsNoFiveLineEndsInARowAndKeepsThatCut) {
  // replace() changes the string in place, so it works on a copy and page stays available for the
  // comparison in CallOn.
  QString changed = page;
  const MainState& state =
      CallOn(changed.replace(QStringLiteral("<br><br><br><br>"), QStringLiteral("<br>")));

  ExpectFailure(call, state);
  // The first cut stays in the view, still with the title line and the ringtone line around the
  // lyrics. Its longest run is three line ends, after "all the same", too short to end the second
  // cut.
  EXPECT_EQ(state.lyricsView.text, ViewText("\n"
                                            "\n"
                                            "Kestrel Avenue - Moonlit Harbor Lyrics\n"
                                            "\n"
                                            "The ferry lights go out at ten\n"
                                            "And café chairs are stacked again\n"
                                            "We count the boats that never came\n"
                                            "\n"
                                            "Oh moonlit harbor, call my name\n"
                                            "Oh moonlit harbor, all the same\n"
                                            "\n"
                                            "\n"
                                            "Ringtones for this song: text KESTREL to 55555\n"
                                            "\n"));
}

// With "Lyrics" gone from the title line, the second cut counts from the start of the first. Two
// CR LF pairs fill positions 1 to 4 and "Ke" takes 5 and 6, so position 7 is the "s" of "strel
// Avenue". The call still succeeds and stores that text.
TEST_F(Sing365, WithoutTheTitleLineSecondCutStartsAtPositionSeven) {
  QString changed = page;
  const MainState& state = CallOn(
      changed.replace(QStringLiteral("Moonlit Harbor Lyrics</b>"), QStringLiteral("Moonlit Harbor</b>")));

  ExpectSuccess(call, state,
                ViewText("strel Avenue - Moonlit Harbor\n"
                         "\n"
                         "The ferry lights go out at ten\n"
                         "And café chairs are stacked again\n"
                         "We count the boats that never came\n"
                         "\n"
                         "Oh moonlit harbor, call my name\n"
                         "Oh moonlit harbor, all the same"),
                site.songKey, site.caption);
}

}  // namespace
