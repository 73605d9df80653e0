/*
 * Checks how a page's bytes become text, in two stages: choosing an encoding, then converting. The
 * sniffing tests feed bytes and a Content-Type value to SniffPageEncoding, and try the meta
 * prescan and the label lookup on their own. The DecodePage tests run both stages together; those
 * about a particular converter name its encoding in the header, so that the page's content has no
 * say in the choice. The tests share no state and most are tables, where a failing row is reported
 * by its label or bytes and the rest still run.
 */
#include "html/HtmlDocument.h"
#include "html/PageDecoding.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

using PageDecoding::SniffPageEncoding;

// One row of the sniffing tables. An empty contentType stands for a page served without that
// header, encoding is the canonical name rather than the label found, and bomLength is the number
// of leading bytes that belong to the byte order mark and not to the text.
struct SniffCase {
  const char* what;
  QByteArray bytes;
  QByteArray contentType;
  QByteArray encoding;
  qsizetype bomLength;
};

// Moves the markup to a chosen byte offset by putting that many spaces before it.
QByteArray Padded(const QByteArray& head, qsizetype before) { return QByteArray(before, ' ') + head; }

// The rows pin down the precedence: a byte order mark, then the header, then a <meta>, and
// windows-1252 when none of them gives a known encoding. A source with an unknown label counts as
// absent, so the search goes on: "klingon" in the header leaves the choice to the page's euc-jp.
TEST(PageEncodingSniff, FollowsTheBrowsersOrderOfSources) {
  const SniffCase cases[] = {
      {"UTF-8 BOM beats header and meta", "\xEF\xBB\xBF<meta charset=koi8-r>", "text/html; charset=gbk",
       "UTF-8", 3},
      {"UTF-16LE BOM", "\xFF\xFE<\0m\0", "text/html; charset=utf-8", "UTF-16LE", 2},
      {"UTF-16BE BOM", "\xFE\xFF\0<\0m", "", "UTF-16BE", 2},
      {"header beats meta", "<meta charset=utf-8>", "text/html; charset=Shift_JIS", "Shift_JIS", 0},
      {"quoted header value among other parameters", "", "text/html; q=1; CharSet=\"KOI8-R\"", "KOI8-R", 0},
      {"header label as browsers map it", "<meta charset=utf-8>", "text/html;charset=ISO-8859-1",
       "windows-1252", 0},
      {"unknown header label falls through to meta", "<meta charset=euc-jp>", "text/html; charset=klingon",
       "EUC-JP", 0},
      {"header without charset falls through", "<meta charset=gb2312>", "text/html", "GBK", 0},
      {"meta charset", "<html><head><meta charset=\"utf-8\">", "", "UTF-8", 0},
      {"meta charset, upper case, unquoted", "<META CHARSET=X-SJIS>", "", "Shift_JIS", 0},
      {"meta http-equiv with content",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=euc-jp\">", "", "EUC-JP", 0},
      {"http-equiv after content, quoted charset inside",
       "<meta content='text/html;charset=\"latin1\"' http-equiv=content-type>", "", "windows-1252", 0},
      {"content without http-equiv does not count", "<meta content=\"text/html; charset=koi8-r\">", "",
       "windows-1252", 0},
      {"charset beats content in the same meta",
       "<meta charset=koi8-r http-equiv=content-type content=\"text/html; charset=utf-8\">", "", "KOI8-R", 0},
      {"unknown meta label, later meta counts", "<meta charset=bogus><meta charset=iso-8859-15>", "",
       "ISO-8859-15", 0},
      {"UTF-16 declared in ASCII bytes means UTF-8", "<meta charset=utf-16le>", "", "UTF-8", 0},
      {"x-user-defined declared in meta means windows-1252", "<meta charset=x-user-defined>", "",
       "windows-1252", 0},
      {"meta inside a comment", "<!-- <meta charset=utf-8> --><p>", "", "windows-1252", 0},
      {"the shortest comment ends at its own dashes", "<!--><meta charset=utf-8>", "", "UTF-8", 0},
      {"meta text inside another tag's attribute", "<div title=\"<meta charset=utf-8>\">", "", "windows-1252",
       0},
      {"meta within the first 1024 bytes", Padded("<meta charset=koi8-r>", 1000), "", "KOI8-R", 0},
      {"meta past the first 1024 bytes, after the head", "<body>" + Padded("<meta charset=koi8-r>", 1030), "",
       "windows-1252", 0},
      {"nothing declared", "<html><body>plain", "", "windows-1252", 0},
  };
  for (const SniffCase& c : cases) {
    const PageDecoding::PageEncoding encoding = SniffPageEncoding(c.bytes, c.contentType);
    EXPECT_EQ(encoding.name, c.encoding) << c.what;
    EXPECT_EQ(encoding.bomLength, c.bomLength) << c.what;
  }
}

// The tag is 21 bytes long. After 1000 spaces it ends at byte 1021, inside the limit. After 1010
// the limit cuts it right behind "charset=", so no label is left to read and the result is empty.
TEST(PageEncodingSniff, ThePrescanReadsTheFirst1024BytesOnly) {
  EXPECT_EQ(PageDecoding::PrescanMetaCharset(Padded("<meta charset=koi8-r>", 1000)), "KOI8-R");
  EXPECT_EQ(PageDecoding::PrescanMetaCharset(Padded("<meta charset=koi8-r>", 1010)), "");
}

// A <meta> past the first 1024 bytes counts while the parser is still in the
// head. Each case as headless Chromium decoded it, served over loopback
// without a charset.
TEST(PageEncodingSniff, AMetaLaterInTheHeadReplacesTheGuess) {
  // 150 lines of 11 bytes make 1650 bytes, so whatever follows this script is out of the prescan's
  // reach and can be found only by following the head further. The other fillers in the table, of
  // 1100 or 1200 bytes, serve the same end.
  const QByteArray longScript = "<script>" + QByteArray("var x = 1;\n").repeated(150) + "</script>";
  const QByteArray head = "<html><head>" + longScript;
  const QByteArray meta = "<meta charset=\"utf-8\">";
  // The rows down to "self-closing" have the <meta> where a parser is still in the head, and its
  // encoding wins. The later rows, apart from the one with a header, place it after something that
  // ends the head, or where it is not a head element at all, such as a template's content or a
  // script's text; there the windows-1252 guess stands.
  const SniffCase cases[] = {
      {"after a long script", head + meta + "</head><body>", "", "UTF-8", 0},
      {"after a long style, by http-equiv",
       "<html><head><style>" + QByteArray("p{}\n").repeated(300) +
           "</style><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
       "", "UTF-8", 0},
      {"after a long title", "<head><title>" + QByteArray(1100, 't') + "</title>" + meta, "", "UTF-8", 0},
      {"after a long comment", "<head><!--" + QByteArray(1100, 'c') + "-->" + meta, "", "UTF-8", 0},
      {"after links, an object and a base",
       "<head>" + QByteArray("<link rel=a href=b>\n").repeated(60) +
           "<object></object><base href=\"http://x/\">" + meta,
       "", "UTF-8", 0},
      {"text and a <noscript> stay in the head", head + "x<noscript>" + meta + "</noscript>", "", "UTF-8", 0},
      {"without <html> and <head>", longScript + meta + "<p>", "", "UTF-8", 0},
      {"an unknown label, then a known one", head + "<meta charset=\"bogus\">" + meta, "", "UTF-8", 0},
      {"UTF-16 means UTF-8", head + "<meta charset=\"utf-16\">", "", "UTF-8", 0},
      {"x-user-defined means windows-1252", head + "<meta charset=\"x-user-defined\">", "", "windows-1252",
       0},
      {"another encoding", head + "<meta charset=\"shift_jis\">", "", "Shift_JIS", 0},
      {"self-closing", head + "<meta charset=\"UTF-8\"/>", "", "UTF-8", 0},
      {"the header still beats it", head + meta, "text/html; charset=koi8-r", "KOI8-R", 0},
      {"after </head>", head + "</head>" + meta + "<body>", "", "windows-1252", 0},
      {"in the body", head + "</head><body>" + meta, "", "windows-1252", 0},
      {"after </html>", head + "</html>" + meta, "", "windows-1252", 0},
      {"after a tag that ends the head", head + "<div></div>" + meta, "", "windows-1252", 0},
      {"after <bgsound>", head + "<bgsound>" + meta, "", "windows-1252", 0},
      {"inside <template>", head + "<template>" + meta + "</template>", "", "windows-1252", 0},
      {"inside <textarea>", head + "<textarea>" + meta + "</textarea>", "", "windows-1252", 0},
      {"inside a script's text", head + "<script>document.x='" + meta + "'</script>", "", "windows-1252", 0},
      {"in the body after 1024 bytes of text", "<head></head><body>" + QByteArray(1100, 'x') + meta, "",
       "windows-1252", 0},
  };
  // The byte order mark length is not compared here, since none of these pages starts with a mark.
  for (const SniffCase& c : cases) {
    const PageDecoding::PageEncoding encoding = SniffPageEncoding(c.bytes, c.contentType);
    EXPECT_EQ(encoding.name, c.encoding) << c.what;
  }
}

// Lookup ignores case and surrounding white space, and several labels share one canonical name. An
// empty result means an unknown label, which is what lets the sniffing fall through to its next
// source.
TEST(PageEncodingSniff, LabelsMapAsInBrowsersAndUnknownOnesAreEmpty) {
  EXPECT_EQ(PageDecoding::EncodingForLabel("  US-ASCII\t"), "windows-1252");
  EXPECT_EQ(PageDecoding::EncodingForLabel("sjis"), "Shift_JIS");
  EXPECT_EQ(PageDecoding::EncodingForLabel("x-gbk"), "GBK");
  EXPECT_EQ(PageDecoding::EncodingForLabel("utf8"), "UTF-8");
  EXPECT_EQ(PageDecoding::EncodingForLabel("l9"), "ISO-8859-15");
  EXPECT_EQ(PageDecoding::EncodingForLabel("utf-7"), "");
  EXPECT_EQ(PageDecoding::EncodingForLabel(""), "");
}

// The label is sent as the header's charset, so it goes through the label lookup as well as the
// converter.
struct DecodeCase {
  const char* label;
  QByteArray bytes;
  QString text;
};

TEST(DecodePage, ConvertsEachSupportedCharacterSet) {
  // Some rows turn on a single byte. 80 under iso-8859-1 is the euro sign, because that label
  // means windows-1252, while iso-8859-15 has the euro at A4. The half-width katakana is the lone
  // byte B1 in Shift_JIS but needs the prefix 8E in EUC-JP. The UTF-16 row gives its length, as
  // its bytes include NULs.
  const DecodeCase cases[] = {
      {"utf-8", "Caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xB5", QString::fromUtf8("Café — 🎵")},
      {"windows-1252", "\x93Hi\x94 \x80 \xE9", QString::fromUtf8("“Hi” € é")},
      {"iso-8859-1", "\x80\xE9", QString::fromUtf8("€é")},
      {"iso-8859-15", "\xA4 \xBD \xE9", QString::fromUtf8("€ œ é")},
      {"shift_jis", "\x82\xA0\x82\xA2\xB1", QString::fromUtf8("あいｱ")},
      {"euc-jp", "\xA4\xA2\xA4\xA4\x8E\xB1", QString::fromUtf8("あいｱ")},
      {"gbk", "\xC4\xE3\xBA\xC3", QString::fromUtf8("你好")},
      {"koi8-r", "\xF0\xD2\xC9\xD7\xC5\xD4", QString::fromUtf8("Привет")},
      {"utf-16le", QByteArray("H\0\xE9\0", 4), QString::fromUtf8("Hé")},
  };
  for (const DecodeCase& c : cases)
    EXPECT_EQ(HtmlDocument::DecodePage(c.bytes, QByteArray("text/html; charset=") + c.label), c.text)
        << c.label;
}

// Every encoding the label table can name must have a converter behind it.
TEST(DecodePage, EveryAsciiCompatibleEncodingHasAConverter) {
  // The page is pure ASCII, so one expected text serves every name, even ISO-2022-JP, which starts
  // out in ASCII. UTF-16 is not in the list because it would read these bytes in pairs.
  for (const char* encoding :
       {"UTF-8",        "IBM866",       "ISO-8859-2",   "ISO-8859-3",   "ISO-8859-4",   "ISO-8859-5",
        "ISO-8859-6",   "ISO-8859-7",   "ISO-8859-8",   "ISO-8859-8-I", "ISO-8859-10",  "ISO-8859-13",
        "ISO-8859-14",  "ISO-8859-15",  "KOI8-R",       "KOI8-U",       "macintosh",    "x-mac-cyrillic",
        "windows-874",  "windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
        "windows-1255", "windows-1256", "windows-1257", "windows-1258", "GBK",          "gb18030",
        "Big5",         "EUC-JP",       "ISO-2022-JP",  "Shift_JIS",    "EUC-KR",       "x-user-defined"})
    EXPECT_EQ(HtmlDocument::DecodePage("<p>Verse</p>", QByteArray("text/html; charset=") + encoding),
              QStringLiteral("<p>Verse</p>"))
        << encoding;
}

TEST(DecodePage, TakesTheByteOrderMarkOffAndReadsTheMetaOfAWholePage) {
  // No header is passed here or in the next two lines, so the mark alone decides the encoding, and
  // it must not come out as a U+FEFF at the start of the text.
  EXPECT_EQ(HtmlDocument::DecodePage("\xEF\xBB\xBFok"), QStringLiteral("ok"));
  // The explicit length is needed because a QByteArray made from a plain pointer ends at the first
  // NUL, which here would cut the text after "o".
  EXPECT_EQ(HtmlDocument::DecodePage(QByteArray("\xFF\xFEo\0k\0", 6)), QStringLiteral("ok"));
  EXPECT_EQ(HtmlDocument::DecodePage(QByteArray("\xFE\xFF\0o\0k", 6)), QStringLiteral("ok"));

  const QByteArray page =
      "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=Shift_JIS\">"
      "</head><body>\x89\xCC\x8E\x8C</body></html>";
  EXPECT_TRUE(HtmlDocument::DecodePage(page).contains(QString::fromUtf8("<body>歌詞</body>")));
}

// The title stands before the <meta> and the 1100 spaces push the <meta> past the prescan. Read as
// windows-1252, the title's bytes C3 A9 would show as two characters, "Ã©". An é there proves that
// the late declaration also applies to what came before it.
TEST(DecodePage, ALateMetaDecodesThePageAgainFromItsStart) {
  const QByteArray page = "<html><head><title>Caf\xC3\xA9</title><script>" + QByteArray(1100, ' ') +
                          "</script><meta charset=\"utf-8\"></head><body>Caf\xC3\xA9</body></html>";
  const QString text = HtmlDocument::DecodePage(page);
  EXPECT_TRUE(text.contains(QString::fromUtf8("<title>Café</title>"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("<body>Café</body>"))) << text.toStdString();
}

TEST(DecodePage, InvalidBytesBecomeReplacementCharacters) {
  // The literal is split because a hex escape takes in every hex digit after it, and "b" is one.
  EXPECT_EQ(HtmlDocument::DecodePage("a\xFF"
                                     "b",
                                     "text/html; charset=utf-8"),
            QStringLiteral("a\uFFFDb"));
  // The converter drops a lead byte at the very end and writes U+001A for
  // bytes it has no mapping for; neither may reach the page as such.
  EXPECT_EQ(HtmlDocument::DecodePage("a\x82", "text/html; charset=shift_jis"), QStringLiteral("a\uFFFD"));
  EXPECT_EQ(HtmlDocument::DecodePage("a\xFF"
                                     "b",
                                     "text/html; charset=shift_jis"),
            QStringLiteral("a\uFFFDb"));
  // A4 here and C4 in the next line are lead bytes of two-byte characters whose second byte never
  // comes, like 82 in Shift_JIS above.
  EXPECT_EQ(HtmlDocument::DecodePage("a\xA4", "text/html; charset=euc-jp"), QStringLiteral("a\uFFFD"));
  EXPECT_EQ(HtmlDocument::DecodePage("a\xC4", "text/html; charset=gbk"), QStringLiteral("a\uFFFD"));
  // UTF-16: an unpaired surrogate and an odd byte at the end.
  EXPECT_EQ(HtmlDocument::DecodePage(QByteArray("\xFF\xFE\x00\xD8"
                                                "a\0b",
                                                7)),
            QStringLiteral("\uFFFDa\uFFFD"));
  // Real control bytes are text, not errors: the parser decides about them.
  EXPECT_EQ(HtmlDocument::DecodePage(QByteArray("a\x1A\0b", 4)), QString::fromUtf16(u"a\x1A\0b", 4));
}

// One U+FFFD per maximal subpart of an ill-formed sequence, as headless
// Chromium's decoder gives them.
TEST(DecodePage, BrokenUtf8ShowsOneReplacementCharacterPerCutOffSequence) {
  // A sequence is cut off at the first byte that cannot continue it, and that byte is then read
  // afresh. In E3 81 followed by "(", the two bytes give one U+FFFD and the "(" survives; with FF
  // in its place, FF adds a second one. E0 must be followed by A0 to BF, so in E0 80 AF the first
  // byte fails alone and each of the other two is a stray, which makes three.
  const struct {
    QByteArray bytes;
    QString text;
  } cases[] = {
      {"a\xE3\x81", QStringLiteral("a\uFFFD")},
      {"a\xE3\x81(", QStringLiteral("a\uFFFD(")},
      {"a\xF0\x9F\x98(", QStringLiteral("a\uFFFD(")},
      {"a\xE3\x81\xE3\x81z", QStringLiteral("a\uFFFD\uFFFDz")},
      {"a\xE3\x81\xFF"
       "b",
       QStringLiteral("a\uFFFD\uFFFDb")},
      {"\xF0\x9F\x98\x80\xF0\x9F", QString::fromUtf8("\xF0\x9F\x98\x80") + QChar::ReplacementCharacter},
      {"\xFF\xC3\xA9", QStringLiteral("\uFFFD\u00E9")},
      {"a\x80\x80z", QStringLiteral("a\uFFFD\uFFFDz")},
      // Overlong forms, surrogates and code points past U+10FFFF: no byte
      // begins a character that could finish.
      {"a\xC0\xAFz", QStringLiteral("a\uFFFD\uFFFDz")},
      {"\xE0\x80\xAF", QStringLiteral("\uFFFD\uFFFD\uFFFD")},
      {"a\xED\xA0\x80z", QStringLiteral("a\uFFFD\uFFFD\uFFFDz")},
      {"a\xF4\x90\x80\x80z", QStringLiteral("a\uFFFD\uFFFD\uFFFD\uFFFDz")},
      {"\xF8\x88\x80\x80\x80", QString(5, QChar::ReplacementCharacter)},
  };
  // A failing row is shown as hex, since its bytes are not valid text to print.
  for (const auto& c : cases)
    EXPECT_EQ(HtmlDocument::DecodePage(c.bytes, "text/html; charset=utf-8"), c.text)
        << c.bytes.toHex(' ').toStdString();
}

// The fixed seed gives the same noise in every run, so a failure can be repeated.
TEST(DecodePage, RandomBytesInEveryEncodingDecodeWithoutHarm) {
  // Left uninitialized because the loop below writes every byte.
  QByteArray noise(256 * 1024, Qt::Uninitialized);
  QRandomGenerator random(20240611);
  for (char& byte : noise) byte = char(random.bounded(256));
  for (const char* label :
       {"utf-8", "utf-16le", "utf-16be", "windows-1252", "iso-8859-15", "shift_jis", "euc-jp", "gbk",
        "koi8-r", "big5", "euc-kr", "iso-2022-jp", "gb18030", "x-user-defined", "iso-2022-kr"}) {
    const QString text = HtmlDocument::DecodePage(noise, QByteArray("text/html; charset=") + label);
    EXPECT_FALSE(text.isEmpty()) << label;
    // No input byte may yield more than one UTF-16 unit. A valid four-byte UTF-8 character gives
    // two units and a bad byte gives one U+FFFD, so longer output would mean that error handling
    // adds characters of its own.
    EXPECT_LE(text.size(), noise.size()) << label;
  }
}

}  // namespace
