// The parser engine's innerText, in process: what a displayed body shows of
// markup set as its innerHTML. Expected texts are written with "\n" and the
// engine's CR LF line ends are compared after turning them back.
#include "html/engine/InnerText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Renders small pieces of markup with render::BodyInnerText, one test for each group of text
// rules. Most tests keep a local table of cases and hand it to ExpectTexts, which renders each
// one, passes the result through WithLf and compares. Checks that need the real line ends or a
// zero byte in the markup call the engine directly instead. The tests share no state and can run
// in any order.
struct TextCase {
  const char* markup;
  const char* expected;  // "\n" for each CR LF
};

std::string WithLf(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// Takes the array by reference so that N is deduced from it; rows can be added to a table without
// keeping a count anywhere. A mismatch is reported with its markup and the loop goes on to the
// remaining rows.
template <std::size_t N>
void ExpectTexts(const TextCase (&cases)[N]) {
  for (const TextCase& c : cases)
    EXPECT_EQ(WithLf(render::BodyInnerText(c.markup)), c.expected) << "markup: " << c.markup;
}

TEST(BodyInnerText, EndsEveryLineWithCrLfAndAddsNoneAtTheEnd) {
  // The br gives one line end and the p asks for two on each side. Between p and pre the requests
  // for two and one merge into the larger, hence two and not three. The bare LF inside the pre
  // comes out as CR LF as well.
  EXPECT_EQ(render::BodyInnerText("one<br>two<p>three</p><pre>a\nb</pre>"),
            "one\r\ntwo\r\n\r\nthree\r\n\r\na\r\nb");
  // The div's request and the br's own line end add up to two. A block's request disappears at the
  // end of the text, but a line end from a br is real text and stays.
  EXPECT_EQ(render::BodyInnerText("<div>a</div><br>"), "a\r\n\r\n");
  EXPECT_EQ(render::BodyInnerText(""), "");
}

TEST(BodyInnerText, CollapsesWhiteSpaceAsANormalBlockDoes) {
  const TextCase cases[] = {
      {" abc ", "abc"},
      {"abc  \t def", "abc def"},
      {"abc\ndef\r\nghi", "abc def ghi"},
      {"abc&#13;def", "abc def"},
      {"<span>abc </span> def", "abc def"},
      {"<span>abc </span><b><i></i></b> def", "abc def"},
      {"abc <br> def", "abc\ndef"},
      {"<div>abc </div> <div> def</div>", "abc\ndef"},
      {"abc<span>123<div>456</div> 789</span>def", "abc123\n456\n789def"},
      // Form feed and other controls are characters to a browser, not spaces.
      {"a\fb a&#11;b", "a\fb a\vb"},
      // A line feed next to a zero-width space joins the words around it.
      {"a<wbr>\nb a<wbr> b a&#8203;\nb", "ab a b a\u200Bb"},
  };
  ExpectTexts(cases);
}

// An image or input counts as something standing between two spaces, so neither space collapses
// into the other: "abc", space, image, space, "def" gives two spaces. A button trims the spaces
// inside it, leaving just the ones around it.
TEST(BodyInnerText, AtomicInlinesKeepTheSpacesAroundThemAndInlineBlocksTrimTheirOwn) {
  const TextCase cases[] = {
      {"abc <img> def", "abc  def"},
      {"abc <input> def <textarea>t</textarea> ghi", "abc  def  ghi"},
      {"<img> abc <img>", " abc "},
      {" <img> ", ""},
      {"<input> <div>abc</div>", "abc"},
      {"abc <button> def </button> ghi", "abc def ghi"},
      {"123<marquee> abc </marquee>def", "123abcdef"},
      {"x <q> a </q> y", "x  a  y"},
      {"a <select><option>x<option> y </select> b", "a \nx\ny\n b"},
      {"a<select></select>b", "ab"},
      {"a <svg><text>t</text></svg> b", "a \nt\n b"},
  };
  ExpectTexts(cases);
}

// Neighbouring requests merge into the largest, but a br between them keeps them apart: two for
// the first p, one for the br and two for the second p make the five line feeds between a and b.
TEST(BodyInnerText, BlocksAskForLineBreaksThatCollapseAndVanishAtTheEdges) {
  const TextCase cases[] = {
      {"123<div>abc</div>def", "123\nabc\ndef"},
      {"abc<div></div><div></div>def", "abc\ndef"},
      {"<h1>T</h1>text<hr><hr>more", "T\ntext\nmore"},
      {"<ul><li>one<li>two</ul><dl><dt>t<dd>d</dl>", "one\ntwo\nt\nd"},
      {"<p>abc", "abc"},
      {"abc<p>def</p>ghi", "abc\n\ndef\n\nghi"},
      {"<p>abc</p> <div></div> <p>def", "abc\n\ndef"},
      {"<p>abc<p></p><p></p><p>def", "abc\n\ndef"},
      {"abc<div><p>123</p></div>def", "abc\n\n123\n\ndef"},
      {"<blockquote>q</blockquote><center>c</center><address>a</address><section>s</section>", "q\nc\na\ns"},
      {"<fieldset><legend>L</legend>f</fieldset><search>s</search><main>m</main>", "L\nf\ns\nm"},
      {"a<br>b<br><br><br>c<br>", "a\nb\n\n\nc\n"},
      {"<br>", "\n"},
      {"<p>a</p><br><p>b</p>", "a\n\n\n\n\nb"},
      {"<div>a<br> </div>b", "a\n\nb"},
  };
  ExpectTexts(cases);
}

// The separator goes between displayed cells even when they are empty, so three cells with text in
// the first give "abc\t\t", while a hidden cell leaves no tab. The tab also keeps block requests
// from merging: a p in each of two cells gives "a\n\n\t\n\nb".
TEST(BodyInnerText, TablesSeparateCellsWithTabsAndRowsWithLineFeeds) {
  const TextCase cases[] = {
      {"<table><tr><td>abc<td>def</table>", "abc\tdef"},
      {"<table><tr><td>abc<td><td>def</table>", "abc\t\tdef"},
      {"<table><tr><td>abc<td><td></table>", "abc\t\t"},
      {"<table><tr><td>abc<tr><td>def</table>", "abc\ndef"},
      {"<table>\n <tr>\n  <td> a </td>\n  <td> b </td>\n </tr>\n</table>", "a\tb"},
      {"abc<table><td>def</table>ghi", "abc\ndef\nghi"},
      {"<table><thead><tr><th>h</thead><tbody><tr><td>1</tbody><tfoot><tr><td>f</tfoot></table>", "h\n1\nf"},
      {"<table><tr><td>a</td><td hidden>b</td></tr><tr hidden><td>c</td></tr></table>", "a"},
      {"<table><tr><td>a</td></tr><tr></tr></table>", "a\n"},
      {"<table><tr><td>abc<caption>def</caption></table>", "abc\ndef"},
      {"<table><tr><td>a<table><tr><td>i1<tr><td>i2</table><td>b<tr><td>c</table>", "a\ni1\ni2\n\tb\nc"},
      {"<table><tr><td><p>a</p><td><p>b</p></table>", "a\n\n\t\n\nb"},
  };
  ExpectTexts(cases);
}

TEST(BodyInnerText, ShowsNothingOfWhatIsNotDisplayed) {
  const TextCase cases[] = {
      {"<html><head><title>T</title><meta charset=utf-8><style>p{}</style></head><body>text</body></html>",
       "text"},
      {"a<script>document.write('x')</script> <!-- comment --> b", "a b"},
      {"a<template>t</template><noscript>n</noscript><datalist><option>d</datalist>b", "ab"},
      {"123<span hidden>abc</span><input type=hidden value=v> <b hidden=until-found>u</b>", "123 u"},
      {"<ruby>abc<rp>(</rp><rt>def</rt><rp>)</rp></ruby>", "abcdef"},
      {"<dialog>d</dialog><dialog open>o</dialog>", "o"},
      {"<details><summary>S</summary>body</details><details open><summary>A</summary>b</details>", "S\nA\nb"},
      {"<iframe>i</iframe><video>v</video><canvas>c</canvas><object>o</object><audio>a</audio>", ""},
      {"<embed> e <embed src=x.swf> e", "e  e"},
      {"<img alt='alt text'><input value='v'><textarea>t</textarea>", ""},
      {"<svg><title>t</title><defs><text>d</text></defs><circle>c</circle><text>abc</text></svg>", "d\nabc"},
      {"<marquee hidden>m</marquee>", "m"},
      // The page's own styles hide as much as the default ones.
      {"a<span style='display:none'>x</span>b<style>i{display:none}</style><i>i</i>", "ab"},
  };
  ExpectTexts(cases);
}

// HTML parsing drops a line feed right after the pre tag. In the first row the two at the end are
// kept and the block's own request adds a third before z. Table cells with nowrap and ruby inside
// a pre collapse their spaces again.
TEST(BodyInnerText, PreformattedElementsKeepWhiteSpaceAsWritten) {
  const TextCase cases[] = {
      {"<pre>\n  x  y\n\n</pre>z", "  x  y\n\n\nz"},
      {"<pre>abc\tdef\r\nghi</pre>", "abc\tdef\nghi"},
      {"<pre>a<br>b <b> c </b></pre>", "a\nb  c "},
      {"<pre><div> a  b </div></pre><pre>x</pre>", " a  b \nx"},
      {"<xmp> <b>x</b> </xmp><listing>\n a  b</listing>", " <b>x</b> \n a  b"},
      {"<plaintext> a  </plaintext>", " a  </plaintext>"},
      {"<pre><nobr> a  b </nobr>|<table><tr><td nowrap> c  d </table></pre>", "a b |\nc d"},
      {"<pre><ruby> a\nb </ruby></pre>", " a b "},
  };
  ExpectTexts(cases);
}

TEST(BodyInnerText, DecodesCharacterReferencesAndCopesWithBadBytes) {
  const TextCase cases[] = {
      {"&amp; &lt;b&gt; &quot;&#39; &eacute;&#xE9;&#233; &copy &amp",
       "& <b> \"' \u00E9\u00E9\u00E9 \u00A9 &"},
      {"x &nbsp; y&nbsp;&nbsp;z", "x \u00A0 y\u00A0\u00A0z"},
      {"abc&shy;def", "abc\u00ADdef"},
      {"<option>a<b>b</b> <script>s</script><style>c</style></option>d", "ab c\nd"},
      {"a\xFF\xC3(b", "a\uFFFD\uFFFD(b"},
  };
  ExpectTexts(cases);
  // The length is given because a plain C string would end at the first zero byte. The 12 bytes
  // include both zeros, and the engine drops them: "ab" and "c" remain, parted by the paragraph's
  // two line ends.
  EXPECT_EQ(render::BodyInnerText(std::string_view("a\0b<p>c\0</p>", 12)), "ab\r\n\r\nc");
}

// Where gumbo's tree differs from a browser's, the engine renders the
// browser's.
TEST(BodyInnerText, BuildsTheTreeABrowserBuilds) {
  // The first noscript end tag closes the raw text, even one that looks commented out, so " -->b"
  // is shown in the second row; with no end tag the rest of the markup is swallowed. In the form
  // rows the line feed must come after the form's last text, not before it.
  const TextCase cases[] = {
      // A browser runs scripts: <noscript> holds raw text up to </noscript>.
      {"<noscript><p>x</noscript>y<p>z", "y\n\nz"},
      {"a<noscript><!-- </noscript> -->b", "a -->b"},
      {"<div><noscript></div>hidden</noscript>shown</div>", "shown"},
      {"a<noscript><b>never closed", "a"},
      // Text right before </form> stays inside the form.
      {"<form><input> Go</form>next", " Go\nnext"},
      {"<form>&nbsp;a</form>aa", "\u00A0a\naa"},
      // <isindex> is an unknown inline element: no prompt, no form, the
      // paragraph around it stays open.
      {"<option>a<isindex>b</option>c", "ab\nc"},
      {"<option><isindex prompt=P action=x><b>z</b>", "z"},
      {"<p>x<option><isindex></option>y", "x\ny"},
      {"<p>a<ISINDEX>b</p>c", "ab\n\nc"},
  };
  ExpectTexts(cases);
}

}  // namespace
