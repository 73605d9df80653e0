// innerText under a page's own styles, property by property: each case's
// expected text is what our engine must give and what Chromium gives for the
// same markup set as a displayed body's innerHTML. Chromium runs once for all
// cases; expected texts are written with "\n" for the engine's CR LF.
#include "html/HeadlessChromium.h"
#include "html/engine/InnerText.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <map>
#include <string>
#include <vector>

namespace {

// Holds two renderers, Chromium and the engine's own render::BodyInnerText, to one table of markup
// and expected text. The table is walked twice: the first walk flattens the markup into one JSON
// array for kScript, the second takes the answers back by a running index and renders each case
// with the engine. Position is the link between a case and its answer, so both walks must see the
// same cases in the same order. The engine's text goes through WithLf before it is compared.
struct StyleCase {
  // UTF-8 ended by a zero byte: the Chromium side decodes it with QString::fromUtf8 and the engine
  // gets the same pointer. Markup that itself contains a zero byte would be cut there, so it can't
  // be a case here.
  const char* markup;
  // One text for both renderers, so a case fits here only when they agree. Some results don't
  // follow from the display value alone: a p set to display:inline between a and c still gives
  // "a\n\nb\n\nc", while a div set to inline gives "abc".
  const char* expected;
};

// Group names prefix the failure messages and label the summary lines. std::map walks them in
// sorted order, not as written here: "display", then "flex and grid items", with "white-space"
// last. It keeps one entry per name, so a second group under a name already in use would lose one
// of the two lists without an error; new cases for a property belong in its existing list.
const std::map<std::string, std::vector<StyleCase>>& CasesByProperty() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and both walks of the test read the same object. Being const, it can't change between them,
  // which the matching by position relies on.
  static const std::map<std::string, std::vector<StyleCase>> cases = {
      {"display",
       {
           {"lyricnest.example <span style=\"display:none\">watermark</span>And oh",
            "lyricnest.example And oh"},
           {"<style>.visible-print{display:none !important}</style><h1 class=visible-print>T</h1>"
            "<h1 style=\"display:block\">T</h1>",
            "T"},
           {"a<span style=\"display:block\">b</span>c", "a\nb\nc"},
           {"a<div style=\"display:inline\">b</div>c", "abc"},
           {"a<li style=\"display:inline\">b</li>c", "abc"},
           {"a <div style=\"display:inline-block\"> b </div> c", "a b c"},
           {"a<span style=\"display:list-item\">b</span>c", "a\nb\nc"},
           {"a<span style=\"display:contents\">b</span>c", "abc"},
           {"a<p style=\"display:inline\">b</p>c", "a\n\nb\n\nc"},
           {"a<img style=\"display:block\">b", "a\nb"},
           {"<div style=\"display:table\"><div style=\"display:table-row\"><div "
            "style=\"display:table-cell\">a</div>"
            "<div style=\"display:table-cell\">b</div></div><div style=\"display:table-row\">"
            "<div style=\"display:table-cell\">c</div></div></div>",
            "a\tb\nc"},
           {"<div style=\"display:table-cell\">a</div><div style=\"display:table-cell\">b</div>", "a\tb"},
           {"<table><tr style=\"display:block\"><td>a<td>b</table>", "a\tb"},
           {"a<span hidden style=\"display:inline\">b</span>c", "abc"},
           {"<style>div{display:inline}</style><div>a</div><div>b</div>", "ab"},
           {"<style>div{display:inline} div{display:revert}</style><div>a</div><div>b</div>", "a\nb"},
           {"<style>span{display:block}</style>a<span style=\"display:unset\">b</span>c", "abc"},
           {"<div style=\"display:block flow\">a</div><div style=\"display:inline flow-root\">b</div>c",
            "a\nbc"},
           {"a<span style=\"display:bogus\">b</span>c", "abc"},
       }},
      {"flex and grid items",
       {
           {"<div style=\"display:flex\"><span>a</span><span>b</span></div>", "a\nb"},
           {"<div style=\"display:grid\"><b>a</b><i>b</i></div>", "a\nb"},
           {"x<span style=\"display:inline-flex\"><span>a</span><span>b</span></span>y", "x\na\nb\ny"},
           {"<div style=\"display:-webkit-box\"><span>a</span><span>b</span></div>", "ab"},
       }},
      {"float and position",
       {
           {"a<span style=\"float:left\">b</span>c", "a\nb\nc"},
           {"a<span style=\"float:right\">b</span>c", "a\nb\nc"},
           {"a<span style=\"position:absolute\">b</span>c", "a\nb\nc"},
           {"a<span style=\"position:fixed\">b</span>c", "a\nb\nc"},
           {"a<span style=\"position:relative\">b</span>c", "abc"},
           {"a<span style=\"float:none\">b</span>c", "abc"},
       }},
      {"visibility",
       {
           {"a <span style=\"visibility:hidden\">x</span> b", "a  b"},
           {"a<span style=\"visibility:hidden\"> x </span>b", "ab"},
           {"a<div style=\"visibility:hidden\">x<div style=\"visibility:visible\">y</div>z</div>b",
            "a\ny\nb"},
           {"a<br style=\"visibility:hidden\">b", "ab"},
           {"<table><tr><td>a<td style=\"visibility:hidden\">b<td>c</table>", "a\tc"},
           {"<table><tr><td>a<td>b<tr style=\"visibility:collapse\"><td>c<td>d<tr><td>e</table>", "a\tb\ne"},
           {"<div style=\"display:flex\"><span>a</span><span style=\"visibility:collapse\">b</span></div>",
            "a"},
           {"<style>.h{visibility:hidden}</style><div class=h>a<span style=\"visibility:inherit\">b</span>"
            "<span style=\"visibility:initial\">c</span></div>",
            "c"},
       }},
      {"white-space",
       {
           {"<div style=\"white-space:pre-line\">  a   b  \n   c  d  </div>", "a b\nc d"},
           {"<div style=\"white-space:pre\">  a   b\n c</div>", "  a   b\n c"},
           {"<div style=\"white-space:pre-wrap\">a  b\n\nc</div>", "a  b\n\nc"},
           {"<div style=\"white-space:break-spaces\">a  b</div>", "a  b"},
           {"<pre style=\"white-space:normal\">a   b\nc</pre>", "a b c"},
           {"<pre style=\"white-space:nowrap\">a   b\nc</pre>", "a b c"},
           {"<div style=\"white-space:pre\">a  <span style=\"white-space:normal\">b   c</span></div>",
            "a  b c"},
           {"<style>.l{white-space:pre-line}</style><div class=l>one\ntwo<br>three\n\nfour</div>",
            "one\ntwo\nthree\n\nfour"},
           {"<div style=\"white-space-collapse:preserve\">a  b</div>", "a  b"},
       }},
      {"text-transform",
       {
           {"<div style=\"text-transform:uppercase\">straße i</div>", "STRASSE I"},
           {"<div lang=\"tr\" style=\"text-transform:uppercase\">istanbul</div>", "İSTANBUL"},
           {"<div lang=\"tr\" style=\"text-transform:lowercase\">ISPARTA</div>", "ısparta"},
           {"<div style=\"text-transform:lowercase\">ÀÉ ΣΑΣ</div>", "àé σας"},
           {"<div style=\"text-transform:capitalize\">don't stop ßa éclair 3rd a-b</div>",
            "Don't Stop ßa Éclair 3rd A-B"},
           {"<div style=\"text-transform:capitalize\">mid<b>dle</b> word</div>", "Middle Word"},
           {"<div style=\"text-transform:uppercase\">a<span style=\"text-transform:none\">b</span></div>",
            "Ab"},
           {"<p style=\"text-transform:uppercase\"><span>inherited</span></p>", "INHERITED"},
       }},
      {"selectors and cascade",
       {
           {"<style>#i{display:none} .c{display:block}</style>a<span id=i class=c>b</span>c", "ac"},
           {"<style>.c{display:none} span{display:inline}</style>a<span class=c>b</span>c", "ac"},
           {"<style>.c{display:none !important}</style>a<span class=c style=\"display:inline\">b</span>c",
            "ac"},
           {"<style>.m{display:none} .m{display:block} .m{display:inline !important} .m{display:none}</style>"
            "a<div class=m>m</div>b",
            "amb"},
           {"<style>div > b{display:none}</style><div><b>x</b><i><b>y</b></i></div>", "y"},
           {"<style>h1 + p{display:none}</style><h1>a</h1><p>b</p><p>c</p>", "a\n\nc"},
           {"<style>h1 ~ p{display:none}</style><p>a</p><h1>b</h1><p>c</p><p>d</p>", "a\n\nb"},
           {"<style>li:first-child, li:last-child{display:none}</style><ul><li>a<li>b<li>c</ul>", "b"},
           {"<style>li:nth-child(2n+1){display:none}</style><ul><li>a<li>b<li>c<li>d</ul>", "b\nd"},
           {"<style>li:nth-last-child(-n+2){display:none}</style><ul><li>a<li>b<li>c</ul>", "a"},
           {"<style>b:nth-of-type(2){display:none}</style><div><i>x</i><b>a</b><b>b</b></div>", "xa"},
           {"<style>span:not(.keep){display:none}</style><span>a</span><span class=keep>b</span>", "b"},
           {"<style>span:not(.a, .b){display:none}</style><span class=a>a</span><span class=b>b</span>"
            "<span>c</span>",
            "ab"},
           {"<style>:is(b, i){display:none}</style>a<b>b</b><i>i</i>c", "ac"},
           {"<style>[data-x]{display:none}</style>a<span data-x>b</span>c", "ac"},
           {"<style>[class~=w]{display:none}</style>a<span class=\"v w\">b</span>c", "ac"},
           {"<style>[lang|=en]{display:none}</style>a<span lang=en-GB>b</span>c", "ac"},
           {"<style>[href^=\"http\"]{display:none}</style>a<a href=\"https://x\">b</a>c", "ac"},
           {"<style>[href$=\".mp3\"]{display:none}</style>a<a href=\"s.mp3\">b</a>c", "ac"},
           {"<style>[title*=ad]{display:none}</style>a<span title=\"head\">b</span>c", "ac"},
           {"<style>[title=AD i]{display:none}</style>a<span title=\"ad\">b</span>c", "ac"},
           {"<style>[type=HIDDEN]{display:none}</style>a<span type=\"hidden\">b</span>c", "ac"},
           {"<style>body > span{display:none}</style>a<span>b</span><i><span>c</span></i>", "ac"},
           {"<style>html .x{display:none}</style>a<span class=x>b</span>c", "ac"},
           {"<style>:root > body span{display:none}</style>a<span>b</span>", "a"},
           {"<style>.X{display:none}</style>a<span class=x>b</span>c", "abc"},
           {"<style>SPAN{display:none}</style>a<span>b</span>c", "ac"},
           {"<style>span:hover, .y{display:none}</style>a<span>b</span><i class=y>c</i>", "ab"},
           {"<style>span:unknown-state, .y{display:none}</style>a<span>b</span><i class=y>c</i>", "abc"},
           {"<style>.a::before{content:\"x\"} .a::after{display:none}</style>a<span class=a>b</span>c",
            "abc"},
           {"<style>.p:before{content:\"-\"}</style><div class=p> b</div>", " b"},
           {"<style>p:empty{display:none} b:only-child{display:none}</style><p></p><div><b>x</b></div>a",
            "a"},
           {"<style>@media print{.s{display:none}} @media screen{.p{display:none}}</style>"
            "<div class=s>s</div><div class=p>p</div>",
            "s"},
           {"<style>@media all and (min-width: 100px){.a{display:none}} @media (max-width: "
            "100px){.b{display:none}}"
            "</style><div class=a>a</div><div class=b>b</div>",
            "b"},
           {"<style>@media not print{.a{display:none}} @media only screen{.b{display:none}}</style>"
            "<div class=a>a</div><div class=b>b</div>c",
            "c"},
           {"<style media=print>.a{display:none}</style><style media=\"screen\">.b{display:none}</style>"
            "<div class=a>a</div><div class=b>b</div>",
            "a"},
           {"<style>/* .a{display:none} */ .b{display:none</style><div class=a>a</div><div class=b>b</div>",
            "a"},
           // A stray "}" at the top level belongs to the next rule's selector, which it makes invalid.
           {"<style>.a{display:none;} } .b{display:none}</style><div class=a>a</div><div class=b>b</div>",
            "b"},
           {"<style>.a{color:red; display: none; width:10px}</style><div class=a>a</div>b", "b"},
           {"<style>.a{display:none} @font-face{font-family:x} .b{display:none}</style><div class=a>a</div>"
            "<div class=b>b</div>c",
            "c"},
           {"<style>.\\31 x{display:none} #\\61 {display:none}</style><div class=1x>a</div><div "
            "id=a>b</div>c",
            "c"},
       }},
      {"properties that leave the text as it is",
       {
           {"<div style=\"width:10px;overflow:hidden;opacity:0;margin:10px\">a b</div>", "a b"},
           {"<div style=\"display:\">a</div><div style=\"display:none;display:inline-blok\">b</div>", "a"},
           {"<style>.a{color:red}</style><p class=a>a</p>", "a"},
       }},
  };
  return cases;
}

// Drops the CR of a CR LF pair and nothing else: "a\r\nb" becomes "a\nb". A CR followed by another
// character, or at the very end of the text, is copied and shows up as a difference, so "a\r\r\nb"
// gives "a\r\nb" and still fails.
std::string WithLf(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// Each turn replaces the whole body, so a style element from one case is gone before the next is
// measured; otherwise a rule such as div{display:inline} would spill into later cases. Reading
// innerText right after the assignment makes the browser bring styles and layout up to date first.
// Results are pushed in input order, which the test's index depends on.
const char* const kScript = R"js(
const results = [];
for (const markup of INPUT) {
  document.body.innerHTML = markup;
  results.push(document.body.innerText);
}
document.body.textContent = '';
finish(results);
)js";

TEST(InnerTextStylesOracle, EveryCaseAgreesWithChromiumAndWithUs) {
  QJsonArray input;
  for (const auto& [property, cases] : CasesByProperty())
    for (const StyleCase& c : cases) input.append(QString::fromUtf8(c.markup));
  const QJsonArray chromium = headless_chromium::RunScript(input, QLatin1String(kScript)).toArray();
  // Has to stop the test: with one answer missing, later texts could be compared with the wrong
  // cases and give a long list of misleading failures. A result that isn't an array ends here too,
  // because toArray turns it into an empty one.
  ASSERT_EQ(chromium.size(), input.size());

  // Runs on across the groups and is not set back. The "display" group has 19 cases and takes
  // answers 0 to 18, so "flex and grid items" starts at 19 and, after its 4 cases, "float and
  // position" at 23.
  int index = 0;
  for (const auto& [property, cases] : CasesByProperty()) {
    int agreeing = 0;
    for (const StyleCase& c : cases) {
      // The index moves on once per case, whatever the comparisons below find. An answer that
      // isn't a string becomes an empty text, which none of the cases expects, so it fails instead
      // of passing unseen. WithLf isn't needed here because innerText already uses a bare LF.
      const std::string theirs = chromium[index++].toString().toStdString();
      const std::string ours = WithLf(render::BodyInnerText(c.markup));
      // Each side is checked against the written text rather than against the other. Comparing
      // just the two would pass when both change in the same way, and wouldn't tell which one
      // moved.
      EXPECT_EQ(theirs, c.expected) << property << ", Chromium, markup: " << c.markup;
      EXPECT_EQ(ours, c.expected) << property << ", ours, markup: " << c.markup;
      // Adds 1 when the two texts are equal and 0 otherwise. The expected text plays no part, so a
      // case where both give the same wrong text counts as agreeing although both checks above
      // fail.
      agreeing += ours == theirs;
    }
    std::cout << property << ": " << agreeing << " of " << cases.size() << " agree with Chromium\n";
  }
}

}  // namespace
