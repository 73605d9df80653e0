// Our HTML document against a real browser on the fixture pages: the text of
// a displayed body whose innerHTML is the page, and the page's link list.
// Chromium runs once for all pages.
#include "html/HeadlessChromium.h"
#include "html/HtmlDocument.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <iostream>
#include <vector>

namespace {

struct FixturePage {
  const char* file;
  const char* address;  // where the page is taken to have been loaded from
};

constexpr FixturePage kPages[] = {
    {"table_layout.html", "http://www.lyricsattic.example/m/marlowgrey/lanterns.html"},
    {"br_runs.html", "https://lyrics.paperlantern.example/tessa-vane/paper-satellites"},
    {"unclosed_tags.html", "http://members.oldhost.example/~choir/songs/gravel.htm"},
    {"pre_block.html", "https://tabs.example/f/fenwick-lights/harbour-song-crd"},
    {"lists_nested.html", "http://www.lyrics.example/artists/o/orla-finch/compass-rose/"},
    {"modern_layout.html",
     "https://www.songleaf.example/lyrics/juniper-kite/static-on-the-line?ref=home#top"},
    {"results_page.html",
     "http://www.searchfixture.example/pda?hl=en&num=20&q=allintitle:corvid hill harvest moon lyrics"},
    {"scripts_comments.html", "http://www.lyricnest.example/i/ivo-strand/clockwork-summer.html"},
    {"inline_spacing.html", "http://www.paroles.example/d/delphine-aubrac/small-hours.php?id=12"},
    {"fragment_cut.html", "http://www.countrylyrics.example/h/hollisreed/ninetymiles.html"},
    {"latin1_page.html", "http://www.paroles-chansons.example/c/cecile-marchetti/vent-d-hiver.html"},
    {"shift_jis_page.html", "http://www.kashi.example/song/12345/"},
    {"forms_tables.html", "https://rosalindquay.example/songs/weathervane/lyrics"},
};

constexpr double kMinimumAgreement = 0.98;

QString PageText(const FixturePage& page) {
  QFile file(QStringLiteral(CANTAVO_FIXTURES_DIR "/pages/") + QLatin1String(page.file));
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(std::string("cannot read fixture ") + page.file);
  return HtmlDocument::DecodePage(file.readAll());
}

struct BrowserView {
  QString text;
  QStringList links;
};

// The page's markup set as a displayed body's innerHTML, read back as
// innerText; and the page parsed as a document of its own, whose links are
// resolved against its first <base href> and its address as a.href does.
const char* const kOracleScript = R"js(
const results = [];
for (const page of INPUT) {
  document.body.innerHTML = page.markup;
  const text = document.body.innerText;
  const doc = new DOMParser().parseFromString(page.markup, 'text/html');
  let base = page.address;
  const baseElement = doc.querySelector('base[href]');
  if (baseElement) {
    try { base = new URL(baseElement.getAttribute('href'), page.address).href; } catch (e) {}
  }
  const links = Array.from(doc.links, (a) => {
    const href = a.getAttribute('href');
    try { return new URL(href, base).href; } catch (e) { return href; }
  });
  results.push({ text, links });
}
document.body.textContent = '';
finish(results);
)js";

struct Markup {
  QString markup;
  QString address;
};

std::vector<BrowserView> ChromiumViews(const std::vector<Markup>& pages) {
  QJsonArray input;
  for (const Markup& page : pages)
    input.append(QJsonObject{{"markup", page.markup}, {"address", page.address}});
  const QJsonArray results = headless_chromium::RunScript(input, QLatin1String(kOracleScript)).toArray();
  std::vector<BrowserView> views;
  for (const QJsonValue& result : results) {
    BrowserView view{result[QLatin1String("text")].toString(), {}};
    for (const QJsonValue& link : result[QLatin1String("links")].toArray())
      view.links.append(link.toString());
    views.push_back(view);
  }
  if (views.size() != pages.size())
    throw std::runtime_error("Chromium returned " + std::to_string(views.size()) + " results for " +
                             std::to_string(pages.size()) + " pages");
  return views;
}

QStringList Lines(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text.split(u'\n');
}

struct LineComparison {
  qsizetype common = 0;  // lines in a longest common subsequence
  double agreement = 1;  // common lines over the longer side's lines
  QString differences;   // the lines outside the common subsequence, in order
};

LineComparison CompareLines(const QStringList& ours, const QStringList& theirs) {
  const qsizetype n = ours.size();
  const qsizetype m = theirs.size();
  // lcs[i][j]: length of a longest common subsequence of ours[i..] and theirs[j..].
  std::vector<std::vector<qsizetype>> lcs(size_t(n + 1), std::vector<qsizetype>(size_t(m + 1), 0));
  for (qsizetype i = n - 1; i >= 0; --i)
    for (qsizetype j = m - 1; j >= 0; --j)
      lcs[i][j] = ours[i] == theirs[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);

  LineComparison result;
  result.common = lcs[0][0];
  result.agreement = n == 0 && m == 0 ? 1.0 : double(result.common) / double(std::max(n, m));
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && ours[i] == theirs[j]) {
      ++i;
      ++j;
    } else if (j >= m || (i < n && lcs[i + 1][j] >= lcs[i][j + 1])) {
      result.differences += QStringLiteral("  ours     %1: \"%2\"\n").arg(i + 1, 4).arg(ours[i]);
      ++i;
    } else {
      result.differences += QStringLiteral("  Chromium %1: \"%2\"\n").arg(j + 1, 4).arg(theirs[j]);
      ++j;
    }
  }
  return result;
}

// One test for both, so that a run starts Chromium once.
TEST(InnerTextOracle, TextAndLinksAgreeWithChromiumOnEveryPage) {
  std::vector<Markup> pages;
  for (const FixturePage& page : kPages) pages.push_back({PageText(page), QLatin1String(page.address)});
  const std::vector<BrowserView> chromium = ChromiumViews(pages);
  for (size_t p = 0; p < std::size(kPages); ++p) {
    const char* file = kPages[p].file;
    const QString& page = pages[p].markup;

    const QStringList ours = Lines(HtmlDocument::RenderInnerText(page));
    const QStringList theirs = Lines(chromium[p].text);
    const LineComparison text = CompareLines(ours, theirs);
    std::cout << file << ": " << text.common << " of " << std::max(ours.size(), theirs.size())
              << " lines agree (" << QString::number(text.agreement * 100, 'f', 1).toStdString() << "%)\n";
    EXPECT_GE(text.agreement, kMinimumAgreement) << file << ": lines that differ:\n"
                                                 << text.differences.toStdString();

    const QStringList links = HtmlDocument::Links(page, QLatin1String(kPages[p].address));
    EXPECT_EQ(links, chromium[p].links) << file << ": links that differ:\n"
                                        << CompareLines(links, chromium[p].links).differences.toStdString();
  }
}

// Markup where making gumbo build a browser's tree by rewriting the source
// misses: an end tag inside an attribute of a tag that the parser drops or
// merges into another element. Small enough to agree line for line.
TEST(InnerTextOracle, MarkupThatTheTreeRewriteCannotMendAgreesWithChromium) {
  const QString address = QStringLiteral("http://www.lyricnest.example/f/form/page.html");
  const std::vector<Markup> pages = {
      {QStringLiteral("<form>Go</form> </x a=\"</form>\">"), address},
      {QStringLiteral("<form>Go</form> <html a=\"</form>\">"), address},
      {QStringLiteral("<a href=one>1</a><form>Go</form> <body a=\"</form>\"><a href=two>2</a>"), address},
  };
  const std::vector<BrowserView> chromium = ChromiumViews(pages);
  for (size_t p = 0; p < pages.size(); ++p) {
    EXPECT_EQ(Lines(HtmlDocument::RenderInnerText(pages[p].markup)), Lines(chromium[p].text))
        << pages[p].markup.toStdString();
    EXPECT_EQ(HtmlDocument::Links(pages[p].markup, pages[p].address), chromium[p].links)
        << pages[p].markup.toStdString();
  }
}

// The comparison itself must catch what it is there to catch.
TEST(InnerTextOracle, LineComparisonCountsCommonLinesInOrder) {
  const LineComparison same = CompareLines({"a", "", "b"}, {"a", "", "b"});
  EXPECT_EQ(same.common, 3);
  EXPECT_DOUBLE_EQ(same.agreement, 1.0);
  EXPECT_TRUE(same.differences.isEmpty());

  const LineComparison shifted = CompareLines({"x", "a", "b", "c"}, {"a", "b", "y", "c"});
  EXPECT_EQ(shifted.common, 3);
  EXPECT_DOUBLE_EQ(shifted.agreement, 0.75);
  EXPECT_EQ(shifted.differences, QStringLiteral("  ours        1: \"x\"\n  Chromium    3: \"y\"\n"));

  EXPECT_DOUBLE_EQ(CompareLines({"a", "b"}, {"b", "a"}).agreement, 0.5);
}

}  // namespace
