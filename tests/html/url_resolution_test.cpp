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
      EXPECT_FALSE(resolved) << "href \"" << c.href << "\" on " << c.base << " gave "
                             << resolved->toStdString();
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
      {"/%7Efoo/%41%2e%2E/%2e/bar%zz", "http://www.example.com/",
       "http://www.example.com/%7Efoo/%41%2e%2E/bar%zz"},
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

// The query of a special address on a page in a legacy encoding is written
// in that encoding, a character it lacks as "&#NNNN;"; path, fragment and
// other schemes stay UTF-8. Each expected address is headless Chromium's
// a.href for the same link on a page in that encoding, served over loopback.
TEST(ResolveUrl, QueriesOnLegacyPagesAreWrittenInThePageEncoding) {
  const struct {
    const char* encoding;
    const char* href;
    const char* expected;
  } cases[] = {
      {"windows-1252", "/caf\u00e9/?q=\u00e9t\u00e9#\u00e9t\u00e9",
       "http://h.example/caf%C3%A9/?q=%E9t%E9#%C3%A9t%C3%A9"},
      {"windows-1252", "?q=\u65e5\U0001F600x",
       "http://h.example/p/page.html?q=%26%2326085%3B%26%23128512%3Bx"},
      {"windows-1252", "search?q=\u20ac\u0081\u0178+a b'c",
       "http://h.example/p/search?q=%80%81%9F+a%20b%27c"},
      {"windows-1252", "http://other.example/x?q=\u00e9&r=\u0420",
       "http://other.example/x?q=%E9&r=%26%231056%3B"},
      {"windows-1252", "?q=\ufffd", "http://h.example/p/page.html?q=%26%2365533%3B"},
      {"windows-1252", "?q=%E9%zz\u00e9", "http://h.example/p/page.html?q=%E9%zz%E9"},
      {"windows-1252", "//h2.example/?\u00e9", "http://h2.example/?%E9"},
      {"windows-1252", "ws://h/p?q=\u00e9", "ws://h/p?q=%E9"},
      {"windows-1252", "ftp://f.example/?\u00e9", "ftp://f.example/?%E9"},
      {"windows-1252", "file:///tmp/a?\u00e9", "file:///tmp/a?%E9"},
      {"windows-1252", "#\u00e9", "http://h.example/p/page.html#%C3%A9"},
      {"windows-1252", "mailto:a@b?subject=\u00e9t\u00e9", "mailto:a@b?subject=%C3%A9t%C3%A9"},
      {"windows-1252", "javascript:void('\u00e9')", "javascript:void('%C3%A9')"},
      {"ISO-8859-2", "?\u00e9\u20ac\u0081", "http://h.example/p/page.html?%E9%26%238364%3B%81"},
      {"KOI8-R", "?\u0420\u00e9", "http://h.example/p/page.html?%F2%26%23233%3B"},
      {"Shift_JIS", "?q=\u65e5\U0001F600x", "http://h.example/p/page.html?q=%93%FA%26%23128512%3Bx"},
      {"Shift_JIS", "?\u00e9\u20ac\u0081\u0420",
       "http://h.example/p/page.html?%26%23233%3B%26%238364%3B%26%23129%3B%84Q"},
      {"EUC-JP", "?\u65e5\u00e9\u0081\u0178\u0420",
       "http://h.example/p/page.html?%C6%FC%26%23233%3B%26%23129%3B%26%23376%3B%A7%B2"},
      {"ISO-2022-JP", "?q=\u65e5\U0001F600x", "http://h.example/p/page.html?q=%1B$BF|%1B(B%26%23128512%3Bx"},
      {"ISO-2022-JP", "?r=\u0420", "http://h.example/p/page.html?r=%1B$B%272%1B(B"},
      {"GBK", "?\u00e9\u65e5\u20ac\u0081\U0001F600",
       "http://h.example/p/page.html?%A8%A6%C8%D5%80%26%23129%3B%26%23128512%3B"},
      {"gb18030", "?\u20ac\u0081\U0001F600\ufffd",
       "http://h.example/p/page.html?%A2%E3%810%811%949%FC6%841%A47"},
      {"Big5", "?\u00e9\u65e5\u20ac\u0420", "http://h.example/p/page.html?%26%23233%3B%A4%E9%A3%E1%C8E"},
      {"EUC-KR", "?\u00e9\u65e5\u20ac\u0420", "http://h.example/p/page.html?%26%23233%3B%EC%ED%A2%E6%AC%B2"},
      {"windows-1252", "?\u2022\u00a0\u00a5", "http://h.example/p/page.html?%95%A0%A5"},
      {"Shift_JIS", "?\u00a5\u203e\u2212\ue5e5", "http://h.example/p/page.html?\\~%81|%26%2358853%3B"},
      {"EUC-JP", "?\u00a5\u2212\uff71", "http://h.example/p/page.html?\\%A1%DD%8E%B1"},
      {"ISO-2022-JP", "?\u00a5", "http://h.example/p/page.html?%1B(J\\%1B(B"},
      {"ISO-2022-JP", "?\u2212", "http://h.example/p/page.html?%1B$B!]%1B(B"},
      {"gb18030", "?\ue5e5\u00a5", "http://h.example/p/page.html?%26%2358853%3B%810%846"},
      {"x-user-defined", "?\uf780\uf7ff\u00e9", "http://h.example/p/page.html?%80%FF%26%23233%3B"},
      {"UTF-16LE", "?\u00e9", "http://h.example/p/page.html?%C3%A9"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(
        ResolveUrl(QString::fromUtf8(c.href), QStringLiteral("http://h.example/p/page.html"), c.encoding)
            .value_or(QStringLiteral("(none)"))
            .toStdString(),
        c.expected)
        << c.encoding << " " << c.href;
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
      {"JavaScript:alert('h\u00e9 \"x\"')", "http://www.example.com/a/b",
       "javascript:alert('h%C3%A9 \"x\"')"},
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
