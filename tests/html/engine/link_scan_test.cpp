// The parser engine's raw link list of a whole page, in process: which
// elements count, in which order, and which <base href> is the page's.
#include "html/engine/LinkScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Scans whole pages with render::ScanLinks and compares the hrefs and the base it reports.
// Character references in an href are decoded, but spaces and empty values are kept and nothing is
// resolved against the base. Links inside template, noscript, iframe and svg are left out.
TEST(ScanLinks, ListsTheHrefsOfLinksAndAreasAsWrittenInDocumentOrder) {
  const render::RawLinks links = render::ScanLinks(
      "<html><head><link href=style.css></head><body>"
      "<a href=' one.html '>1</a><a name=anchor>no href</a><map><area href='two.html'></map>"
      "<A HREF='/three?a=1&amp;b=2'>3</A><a href=''>empty</a>"
      "<template><a href='in-template.html'>t</a></template>"
      "<noscript><a href='in-noscript.html'>n</a></noscript>"
      "<iframe><a href='in-iframe.html'></a></iframe>"
      "<svg><a href='svg.html'><text>s</text></a></svg>"
      "<table><a href='foster.html'>f</a><tr><td><a href='cell.html'>c</a></table>"
      "<p><a href='x'><b>unclosed <a href='y'>nested</p>");
  EXPECT_FALSE(links.hasBase);
  EXPECT_EQ(links.hrefs, (std::vector<std::string>{" one.html ", "two.html", "/three?a=1&b=2", "",
                                                   "foster.html", "cell.html", "x", "y"}));
}

TEST(ScanLinks, TakesTheFirstBaseThatHasAnHref) {
  const render::RawLinks links = render::ScanLinks(
      "<head><base target=_blank><base href='../songs/'><base href='/ignored/'></head>"
      "<body><template><base href='/in-template/'></template><a href=x>x</a>");
  EXPECT_TRUE(links.hasBase);
  EXPECT_EQ(links.baseHref, "../songs/");
  EXPECT_EQ(links.hrefs, std::vector<std::string>{"x"});

  // A base in the body counts too, and so does one with an empty href. That is why hasBase is
  // checked apart from baseHref: the empty string alone couldn't tell this page from one with no
  // base.
  const render::RawLinks inBody = render::ScanLinks("<p>text</p><base href=''><a href=y>y</a>");
  EXPECT_TRUE(inBody.hasBase);
  EXPECT_EQ(inBody.baseHref, "");
}

}  // namespace
