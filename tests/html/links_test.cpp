// A page's link list: which base the hrefs resolve against, and what is kept
// as written.
#include "html/HtmlDocument.h"

#include <gtest/gtest.h>

namespace {

// The expected list is in document order and keeps duplicates; the first field only labels a
// failure.
struct LinksCase {
  const char* what;
  const char* page;
  const char* address;
  QStringList expected;
};

TEST(HtmlDocumentLinks, ResolveAgainstTheFirstBaseOrThePageAddress) {
  const LinksCase cases[] = {
      {"no base: the page's address; duplicates and order kept",
       "<a href='x.html'>1</a><a href='/top'>2</a><a href='x.html'>3</a><a "
       "href='https://Other.example'>4</a>",
       "http://www.lyrics.example/a/b/page.html",
       {"http://www.lyrics.example/a/b/x.html", "http://www.lyrics.example/top",
        "http://www.lyrics.example/a/b/x.html", "https://other.example/"}},
      {"a relative base resolves against the page's address",
       "<head><base href='../songs/'></head><a href='x.html'>1</a><a href='?page=2'>2</a><a "
       "href='//cdn.example/y'>3</a>",
       "http://www.lyrics.example/a/b/page.html",
       {"http://www.lyrics.example/a/songs/x.html", "http://www.lyrics.example/a/songs/?page=2",
        "http://cdn.example/y"}},
      {"the first base with an href counts; a later one does not",
       "<base target='_blank'><base href='http://first.example/dir/'><a href='x'>1</a>"
       "<base href='http://second.example/'><a href='y'>2</a>",
       "http://www.lyrics.example/",
       {"http://first.example/dir/x", "http://first.example/dir/y"}},
      {"a base that does not resolve leaves the page's address",
       "<base href='http://'><a href='x.html'>1</a>",
       "http://www.lyrics.example/a/page.html",
       {"http://www.lyrics.example/a/x.html"}},
      {"hrefs that do not resolve are kept as written",
       "<a href='http://'>1</a><a href=' http://[::1 '>2</a><a href='javascript:void(0)'>3</a>",
       "http://www.lyrics.example/",
       {"http://", " http://[::1 ", "javascript:void(0)"}},
      {"without an absolute page address only absolute hrefs resolve",
       "<a href='x.html'>1</a><a href='HTTP://Host.example:80/y'>2</a>",
       "",
       {"x.html", "http://host.example/y"}},
  };
  for (const LinksCase& c : cases)
    EXPECT_EQ(HtmlDocument::Links(QString::fromUtf8(c.page), QString::fromUtf8(c.address)), c.expected)
        << c.what;
}

// As headless Chromium resolves them on a windows-1252 page: the links'
// queries in the page's encoding, the base's in UTF-8.
TEST(HtmlDocumentLinks, QueriesFollowThePageEncodingButTheBaseStaysUtf8) {
  // The page is already decoded text, so Links cannot know its original encoding and has to be
  // told it in the third argument.
  const QString page = QString::fromUtf8(
      "<base href=\"http://b.example/d\u00e9/?b=\u00e9\">"
      "<a href=\"x?q=\u00e9\">a</a><a href=\"#f\">b</a><a href=\"\">c</a>");
  // The letter é is the byte E9 in windows-1252 and C3 A9 in UTF-8. The first link brings a query
  // of its own, so it gets %E9, while its path, taken from the base, is in UTF-8. The other two
  // have no query and inherit the base's, which was encoded before the links were looked at and
  // stays %C3%A9.
  const QStringList expected = {"http://b.example/d%C3%A9/x?q=%E9", "http://b.example/d%C3%A9/?b=%C3%A9#f",
                                "http://b.example/d%C3%A9/?b=%C3%A9"};
  EXPECT_EQ(HtmlDocument::Links(page, QStringLiteral("http://www.lyrics.example/"), "windows-1252"),
            expected);
  // Without the encoding argument the link's own query is in UTF-8 as well.
  EXPECT_EQ(HtmlDocument::Links(page, QStringLiteral("http://www.lyrics.example/")).first(),
            QStringLiteral("http://b.example/d%C3%A9/x?q=%C3%A9"));
}

}  // namespace
