// Expected addresses are what Chromium's a.href gives for the same href on a
// page at the same address.
#include "html/UrlResolution.h"

#include <gtest/gtest.h>

namespace {

struct ResolveCase {
  const char* href;
  const char* base;
  const char* expected;  // nullptr: does not resolve
};

void ExpectResolutions(const std::initializer_list<ResolveCase>& cases) {
  for (const ResolveCase& c : cases) {
    const std::optional<QString> resolved = ResolveUrl(QString::fromUtf8(c.href), QString::fromUtf8(c.base));
    if (c.expected)
      EXPECT_EQ(resolved.value_or(QStringLiteral("<none>")), QString::fromUtf8(c.expected))
          << "href \"" << c.href << "\" on " << c.base;
    else
      EXPECT_FALSE(resolved) << "href \"" << c.href << "\" on " << c.base << " gave " << resolved->toStdString();
  }
}

TEST(ResolveUrl, RelativeReferences) {
  ExpectResolutions({
      {"x/y.html", "http://www.Example.com/a/b/c.html", "http://www.example.com/a/b/x/y.html"},
      {"../x", "http://www.example.com/a/b/c.html", "http://www.example.com/a/x"},
      {"../../../../x", "http://www.example.com/a/b/c.html", "http://www.example.com/x"},
      {"x", "http://www.example.com", "http://www.example.com/x"},
      {"x", "http://www.example.com/dir/", "http://www.example.com/dir/x"},
      {"a/./b/../c/.", "http://www.example.com/d/", "http://www.example.com/d/a/c/"},
      {"a/..", "http://www.example.com/d/", "http://www.example.com/d/"},
      {"..", "http://www.example.com/d/e", "http://www.example.com/"},
      {".", "http://www.example.com/d/e", "http://www.example.com/d/"},
      {"/%7Efoo/%41%2e%2E/%2e/bar%zz", "http://www.example.com/", "http://www.example.com/%7Efoo/%41%2e%2E/bar%zz"},
      {"?q=1", "http://www.example.com/a/b/c.html?old#f", "http://www.example.com/a/b/c.html?q=1"},
      {"?", "http://www.example.com/a#x", "http://www.example.com/a?"},
      {"#frag", "http://www.example.com/a/b/c.html?old#f", "http://www.example.com/a/b/c.html?old#frag"},
      {"#", "http://www.example.com/a", "http://www.example.com/a#"},
      {"", "http://www.example.com/a/b/c.html?old#f", "http://www.example.com/a/b/c.html?old"},
      {"x?a#b#c", "http://www.example.com/", "http://www.example.com/x?a#b#c"},
      {"//Other.COM:80/p", "http://www.example.com/a/", "http://other.com/p"},
      {"///x", "http://www.example.com/d/e", "http://x/"},
      {"http:foo.html", "http://www.example.com/a/b", "http://www.example.com/a/foo.html"},
      {"http:/foo.html", "http://www.example.com/a/b", "http://www.example.com/foo.html"},
      {"https:foo.html", "http://www.example.com/a/b", "https://foo.html/"},
  });
}

TEST(ResolveUrl, AbsoluteAddressesInTheBrowsersForm) {
  ExpectResolutions({
      {"HTTPS://Other.COM:443/p/./q/../r", "http://www.example.com/a/", "https://other.com/p/r"},
      {"http:////foo.com/x", "http://www.example.com/a/b", "http://foo.com/x"},
      {"http://a:0080/", "http://www.example.com/", "http://a/"},
      {"http://a:8080", "http://www.example.com/", "http://a:8080/"},
      {"ftp://f.com:21/x", "http://www.example.com/", "ftp://f.com/x"},
      {"http://www.example.com/a/b/c/../../../../d", "http://x/", "http://www.example.com/d"},
      {"http://B\u00fccher.example/", "http://www.example.com/", "http://xn--bcher-kva.example/"},
      {"http://ex\u00e4mple.COM:81", "http://www.example.com/", "http://xn--exmple-cua.com:81/"},
      {"http://%41.com/", "http://www.example.com/", "http://a.com/"},
      {"http://user:pa ss@host.com/", "http://www.example.com/", "http://user:pa%20ss@host.com/"},
      {"http://@host.com/", "http://www.example.com/", "http://host.com/"},
      {"http://0x7f.1/", "http://www.example.com/", "http://127.0.0.1/"},
      {"http://256/", "http://www.example.com/", "http://0.0.1.0/"},
      {"http://host.com./x", "http://www.example.com/", "http://host.com./x"},
      {"file:///tmp/x", "http://www.example.com/", "file:///tmp/x"},
      {"foo://Host.COM/a/../b", "http://www.example.com/", "foo://Host.COM/b"},
  });
}

TEST(ResolveUrl, EscapesSpacesAndNonAsciiPerPart) {
  ExpectResolutions({
      {"/p a t h/\u00fc\u00f1?q u=\u00e9&x='y'#f r\u00e4g`", "http://www.example.com/a/b",
       "http://www.example.com/p%20a%20t%20h/%C3%BC%C3%B1?q%20u=%C3%A9&x=%27y%27#f%20r%C3%A4g%60"},
      {"/a{b}c|d^e`f\"g<h>i[j]k", "http://www.example.com/",
       "http://www.example.com/a%7Bb%7Dc%7Cd%5Ee%60f%22g%3Ch%3Ei[j]k"},
      {"/?a{b}c|d^e`f\"g<h>i[j]k'l", "http://www.example.com/",
       "http://www.example.com/?a{b}c|d^e`f%22g%3Ch%3Ei[j]k%27l"},
      {"/#a{b}c|d^e`f\"g<h>i[j]k'l", "http://www.example.com/",
       "http://www.example.com/#a{b}c|d^e%60f%22g%3Ch%3Ei[j]k'l"},
      {"/a%20b c", "http://x/", "http://x/a%20b%20c"},
      {"rel\U0001F600", "http://x/", "http://x/rel%F0%9F%98%80"},
      {"http://a.com/\u2028x", "http://www.example.com/", "http://a.com/%E2%80%A8x"},
      // A search address as the lookup sends it: the typed words unencoded.
      {"?hl=en&q=allintitle:abba waterloo lyrics", "http://www.example.com/pda",
       "http://www.example.com/pda?hl=en&q=allintitle:abba%20waterloo%20lyrics"},
  });
}

TEST(ResolveUrl, UnpairedSurrogatesAreEscapedAsReplacementCharacters) {
  const QString href = QStringLiteral("x?") + QChar(0xD83D) + u'#' + QChar(0xDC00);
  EXPECT_EQ(ResolveUrl(href, QStringLiteral("http://x/")), QStringLiteral("http://x/x?%EF%BF%BD#%EF%BF%BD"));
}

TEST(ResolveUrl, BrowsersPrepassOnTheWrittenHref) {
  ExpectResolutions({
      {"  \t a\nb\rc.html \x01", "http://www.example.com/a/b", "http://www.example.com/a/abc.html"},
      {"  \u00a0x", "http://x/", "http://x/%C2%A0x"},
      {"\\\\foo.com\\x\\y?a\\b#c\\d", "http://www.example.com/a/b", "http://foo.com/x/y?a\\b#c\\d"},
      {"sc:\\x\\y", "http://x/", "sc:\\x\\y"},
  });
}

TEST(ResolveUrl, OtherSchemesKeepTheirOpaqueText) {
  ExpectResolutions({
      {"javascript:void(0)", "http://www.example.com/a/b", "javascript:void(0)"},
      {"JavaScript:alert('h\u00e9 \"x\"')", "http://www.example.com/a/b", "javascript:alert('h%C3%A9 \"x\"')"},
      {"javascript:  x  ", "http://www.example.com/", "javascript:  x"},
      {"mailto:Someone@Example.COM?subject=Hi there", "http://www.example.com/a/b",
       "mailto:Someone@Example.COM?subject=Hi%20there"},
      {"tel:+1 555", "http://www.example.com/", "tel:+1 555"},
      {"data:text/html,<b>hi</b>", "http://www.example.com/", "data:text/html,<b>hi</b>"},
      {"#top", "javascript:void(0)", "javascript:void(0)#top"},
  });
}

TEST(ResolveUrl, AddressesThatDoNotResolve) {
  ExpectResolutions({
      {"http://", "http://www.example.com/a/b", nullptr},
      {"//", "http://www.example.com/d/e", nullptr},
      {"http://[::1", "http://www.example.com/a/b", nullptr},
      {"http://a:99999/", "http://www.example.com/a/b", nullptr},
      {"http://a:8o/", "http://www.example.com/a/b", nullptr},
      {"http://a^b.com/", "http://www.example.com/", nullptr},
      {"http://a%b.com/", "http://www.example.com/", nullptr},
      {"http://1.2.3.4.5/", "http://www.example.com/", nullptr},
      {"http://999.1.1.1/", "http://www.example.com/", nullptr},
      {"relative.html", "", nullptr},
      {"relative.html", "not an address", nullptr},
      {"x", "javascript:void(0)", nullptr},
  });
}

}  // namespace
