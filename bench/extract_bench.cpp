// What one extractor call costs on a 300 KB page, for each of the four shapes:
// the page served from memory, the real renderer, the real store in a
// temporary folder. Run through bench/run.sh; read the _median rows.
#include "extractors/SiteTable.h"
#include "html/HtmlDocument.h"
#include "support/Doubles.h"

#include <benchmark/benchmark.h>
#include <QFile>

namespace {

struct ShapeCase {
  const char* name;
  const char* siteKey;
  const char* fixture;  // under tests/fixtures/web
};

const ShapeCase kShapes[] = {
    {"TextCut/lyrics007", "lyrics007",
     "www.lyrics007.com/Nova-Albright-Lyrics/Telephone-Weather-Lyrics.html"},
    {"MarkupCut/lyricscafe", "lyricscafe", "www.lyricscafe.com/m/marigolds/tin_roof_waltz.htm"},
    {"RawMarkupCut/lyricsstyle", "lyricsstyle", "www.lyricsstyle.com/g/greyhoundchoir/milemarkernine.html"},
    {"WholePage/azlyrics", "azlyrics", "www.azlyrics.com/lyrics/foxgloveradio/staticbloom.html"},
};

constexpr qsizetype kPageSize = 300 * 1024;

// The site's page with the bulk of a real one put in front of its lyrics:
// menus, links, paragraphs with entities and scripts, none holding a marker.
QString LargePage(const char* fixture) {
  QFile file(QStringLiteral(CANTAVO_FIXTURES_DIR "/web/") + QLatin1StringView(fixture));
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", fixture);
  QString page = HtmlDocument::DecodePage(file.readAll());

  QString bulk;
  for (int i = 0; page.size() + bulk.size() < kPageSize; ++i) {
    bulk += QStringLiteral(
                "<div class=\"related\"><h4>Also by this artist</h4><ul>"
                "<li><a href=\"/songs/%1/first.html\">First song %1</a></li>"
                "<li><a href=\"/songs/%1/second.html\">Second song %1</a></li></ul>\n"
                "<p>Fans who liked this song also listened to these &amp; many more; "
                "see the chart of the week for song number %1 &mdash; updated daily.</p>\n"
                "<script type=\"text/javascript\">var slot%1 = {width: 300, height: 250};</script></div>\n")
                .arg(i);
  }
  const qsizetype body = page.indexOf(QLatin1StringView("<body"));
  page.insert(page.indexOf(u'>', body) + 1, bulk);
  return page;
}

SiteExtractor ExtractorOf(const char* siteKey) {
  for (const SiteTableRow& row : SiteTable())
    if (row.siteKey == QLatin1StringView(siteKey)) return row.extract;
  qFatal("no site key %s", siteKey);
}

void Extract(benchmark::State& state, const ShapeCase& shape) {
  const QString address = QStringLiteral("http://") + QLatin1StringView(shape.fixture);
  TestServices test;
  const QString page = LargePage(shape.fixture);
  test.fetcher.pages.insert(address, page);
  const SiteExtractor extract = ExtractorOf(shape.siteKey);

  MainState main;
  main.resultLinks.entries = {address};
  main.resultLinks.selected = 0;
  main.currentSongKey = QStringLiteral("bench artist - bench song");
  for (auto _ : state) {
    extract(main, test.services);
    if (main.extractionStatus != ExtractionStatus::Found) {
      state.SkipWithError("the extractor reported \"False\"");
      break;
    }
  }
  state.counters["page_kB"] = double(page.toUtf8().size()) / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  for (const ShapeCase& shape : kShapes)
    benchmark::RegisterBenchmark(shape.name, Extract, shape)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()  // the render runs in a helper process, outside this one's CPU time
        ->Repetitions(9)
        ->ReportAggregatesOnly(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
