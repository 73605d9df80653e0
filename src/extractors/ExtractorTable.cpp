// The 25 site extractors as rows of one table, in the order in which the
// result walk tests their site keys, and the named entry points over it.
#include "extractors/ExtractorRow.h"
#include "extractors/SiteTable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

namespace {
using namespace Qt::Literals::StringLiterals;
using enum ExtractorShape;

// The second cut of sing365: its rendered page puts the song's title line
// before the lyrics and a run of empty lines after them.
constexpr CutRule kSing365Lyrics{" Lyrics"_L1, 7, "\r\n\r\n\r\n\r\n\r\n"_L1};

// Offsets larger than the start marker's length skip the markup or text that
// each site puts between the marker and its lyrics.
constexpr ExtractorRow kRows[] = {
    // site key, entry point, shape, {start marker, offset, end marker}, cleanup, second cut
    {"sing365"_L1,
     ExtractSing365,
     TextCut,
     {"Print the Lyrics"_L1, 16, "If you find some error in"_L1},
     true,
     kSing365Lyrics},
    {"lyricsdownload"_L1, ExtractLyricsDownload, TextCut, {"... -"_L1, 6, "The NEW lyrics"_L1}, true},
    {"elyrics"_L1, ExtractElyrics, TextCut, {"Lyrics to a friend"_L1, 18, "ADVERTISEMENT"_L1}, true},
    {"asklyrics"_L1, ExtractAskLyrics, RawMarkupCut, {"<pre class=\"t2\">"_L1, 16, "</pre><br>"_L1}, true},
    {"absolutelyrics"_L1,
     ExtractAbsoluteLyrics,
     TextCut,
     {"internet explorer only)"_L1, 25, "---------------"_L1},
     true},
    {"elyricsworld"_L1, ExtractElyricsWorld, TextCut, {"Lyric:"_L1, 7, "All lyrics are property"_L1}, true},
    {"lyricsfind"_L1,
     ExtractLyricsFind,
     TextCut,
     {"monophonic ringtones!"_L1, 26, "Top songs from"_L1},
     false},
    {"lyricsfreak"_L1,
     ExtractLyricsFreak,
     MarkupCut,
     {"<div class=\"lyrics\">"_L1, 20, "<SCRIPT LANGUAGE"_L1},
     false},
    {"seeklyrics"_L1, ExtractSeekLyrics, MarkupCut, {"pagead/show_ads.js"_L1, 20, "</pre>"_L1}, true},
    {"lyrix"_L1, ExtractLyrix, MarkupCut, {"id='sTextDIV'>"_L1, 14, "<script type="_L1}, true},
    {"leoslyrics"_L1,
     ExtractLeosLyrics,
     MarkupCut,
     {"Trebuchet MS, Verdana, Arial"_L1, 40, "</font>"_L1},
     true},
    {"stlyrics"_L1, ExtractStLyrics, MarkupCut, {"<font color="_L1, 22, "<hr noshade"_L1}, true},
    {"lyricsondemand"_L1,
     ExtractLyricsOnDemand,
     MarkupCut,
     {"<font size=\"2\" face=\"Verdana\">"_L1, 30, "</table>"_L1},
     true},
    {"lyrics007"_L1,
     ExtractLyrics007,
     TextCut,
     {"ringtone to your cell phone."_L1, 28, "The hottest songs from"_L1},
     true},
    {"animelyrics"_L1, ExtractAnimeLyrics, WholePage, {}, true},
    {"lyricsstyle"_L1,
     ExtractLyricsStyle,
     RawMarkupCut,
     {"verdana, times new roman"_L1, 36, "</PRE>"_L1},
     true},
    {"mp3lyrics"_L1,
     ExtractMp3Lyrics,
     MarkupCut,
     {"colspan=2><br><font color="_L1, 44, "<br></font></td></tr></table>"_L1},
     true},
    {"azlyrics"_L1, ExtractAzLyrics, WholePage, {}, true},
    {"darklyrics"_L1, ExtractDarkLyrics, WholePage, {}, true},
    {"heavylyrics"_L1,
     ExtractHeavyLyrics,
     MarkupCut,
     {"</h5>"_L1, 5, "<table cellpadding=\"0\" cellspacing=\"0\">"_L1},
     true},
    {"inlyrics"_L1,
     ExtractInLyrics,
     RawMarkupCut,
     {"font-size:12;height:12px;display:inline;FONT-FAMILY=arial"_L1, 59, "</pre></font>"_L1},
     false},
    {"metrolyrics"_L1,
     ExtractMetroLyrics,
     MarkupCut,
     {"</font></font><font face=\"Verdana\" size=\"2\">"_L1, 44,
      "</center></font><font color=\"#8EB0F0\">"_L1},
     true},
    {"musicsonglyrics"_L1,
     ExtractMusicSongLyrics,
     MarkupCut,
     {"<td><span style='font-size: 9pt'>"_L1, 33, "</span></td></tr></table></center></div></td></tr>"_L1},
     true},
    {"lyricscafe"_L1,
     ExtractLyricsCafe,
     MarkupCut,
     {"<!-- startprint -->"_L1, 19, "<!-- stopprint -->"_L1},
     true},
    {"rare-lyrics"_L1,
     ExtractRareLyrics,
     MarkupCut,
     {"<a id=\"lyrid\">"_L1, 14, "</a><script>col=255;</script>"_L1},
     true},
};

// The cut searches from its cut start on, which must be a position of the text.
static_assert(std::ranges::all_of(kRows, [](const ExtractorRow& row) {
  // A start marker that is not found counts as position 0, so the offset alone then gives the cut
  // start: 0 + 16 = 16 for the first row. An offset of 0 would give 0, which FindMarker's
  // assertion rejects. Whole-page rows carry an empty rule with offset 0 and are therefore exempt.
  return row.shape == WholePage || (row.cut.offset >= 1 && (!row.secondCut || row.secondCut->offset >= 1));
}));

// The lambda is called on the spot while compiling, so the table is a constant that needs no
// set-up at program start. It is derived from kRows so that a site key and its entry point are
// written down once only.
constexpr auto kSiteTable = [] {
  std::array<SiteTableRow, std::size(kRows)> table{};
  // transform keeps the order of kRows, which the walk relies on. Markers and shapes stay behind;
  // only the key and the function are handed out.
  std::ranges::transform(kRows, table.begin(), [](const ExtractorRow& row) {
    return SiteTableRow{row.siteKey, row.extract};
  });
  return table;
}();

// Ties an entry point to its row while compiling: an entry point without a
// row does not build.
consteval std::size_t RowIndexOf(SiteExtractor extract) {
  // Gives the first row that holds the function: 0 for ExtractSing365, 24 for ExtractRareLyrics.
  // Two rows with the same entry point would therefore both run the earlier row, so each row needs
  // a function of its own.
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    if (kRows[i].extract == extract) return i;
  // This is never thrown at run time: reaching it means the call is no constant expression, and
  // the compiler stops there.
  throw "an entry point without a row in the table";
}

// The parameter is `auto` rather than SiteExtractor: clang 14 cannot evaluate
// a typed function-pointer parameter in a constant expression.
template <auto extract>
void RunRowOf(MainState& state, Services& services) {
  // Fixed for each instantiation while compiling, so a call at run time goes straight to its row
  // without a search.
  constexpr std::size_t row = RowIndexOf(extract);
  RunExtractor(kRows[row], state, services);
}
}  // namespace

// The span points into a constant with static storage, so callers may keep it for as long as the
// program runs.
std::span<const SiteTableRow> SiteTable() { return kSiteTable; }

// Each entry point passes itself as the template argument, and that is how it finds its row; a
// wrong name here would compile and silently run another site's row. A new site needs a row in
// kRows as well as a function here. This row alone has a second cut, which works on what the first
// one left.
void ExtractSing365(MainState& state, Services& services) { RunRowOf<ExtractSing365>(state, services); }
// The marker has 5 characters and the offset is 6, so one more character is skipped.
void ExtractLyricsDownload(MainState& state, Services& services) {
  RunRowOf<ExtractLyricsDownload>(state, services);
}
void ExtractElyrics(MainState& state, Services& services) { RunRowOf<ExtractElyrics>(state, services); }
// The markup is shown unrendered, but the cleanup still trims the CR LF pairs around it.
void ExtractAskLyrics(MainState& state, Services& services) { RunRowOf<ExtractAskLyrics>(state, services); }
// 23 characters of marker and an offset of 25: the cut starts two characters after the marker.
void ExtractAbsoluteLyrics(MainState& state, Services& services) {
  RunRowOf<ExtractAbsoluteLyrics>(state, services);
}
void ExtractElyricsWorld(MainState& state, Services& services) {
  RunRowOf<ExtractElyricsWorld>(state, services);
}
// Cleanup is off in this row, so CR LF pairs around the cut are kept. The offset of 26 goes 5 past
// the 21-character marker.
void ExtractLyricsFind(MainState& state, Services& services) { RunRowOf<ExtractLyricsFind>(state, services); }
// The end marker is written in capitals but also matches lower-case tags, since FindMarker ignores
// ASCII case.
void ExtractLyricsFreak(MainState& state, Services& services) {
  RunRowOf<ExtractLyricsFreak>(state, services);
}
void ExtractSeekLyrics(MainState& state, Services& services) { RunRowOf<ExtractSeekLyrics>(state, services); }
void ExtractLyrix(MainState& state, Services& services) { RunRowOf<ExtractLyrix>(state, services); }
// The marker ends inside a tag; the offset of 40 goes 12 characters past its 28 to get beyond the
// rest.
void ExtractLeosLyrics(MainState& state, Services& services) { RunRowOf<ExtractLeosLyrics>(state, services); }
// The marker is only the beginning of a tag, so the first font colour on the page decides where
// the cut starts, 10 characters after the 12 of the marker.
void ExtractStLyrics(MainState& state, Services& services) { RunRowOf<ExtractStLyrics>(state, services); }
void ExtractLyricsOnDemand(MainState& state, Services& services) {
  RunRowOf<ExtractLyricsOnDemand>(state, services);
}
void ExtractLyrics007(MainState& state, Services& services) { RunRowOf<ExtractLyrics007>(state, services); }
// A whole-page row has no markers to look for, so its empty rule is never used for a cut.
void ExtractAnimeLyrics(MainState& state, Services& services) {
  RunRowOf<ExtractAnimeLyrics>(state, services);
}
void ExtractLyricsStyle(MainState& state, Services& services) {
  RunRowOf<ExtractLyricsStyle>(state, services);
}
// The 26-character marker stops at the colour value; the offset of 44 skips 18 more.
void ExtractMp3Lyrics(MainState& state, Services& services) { RunRowOf<ExtractMp3Lyrics>(state, services); }
void ExtractAzLyrics(MainState& state, Services& services) { RunRowOf<ExtractAzLyrics>(state, services); }
void ExtractDarkLyrics(MainState& state, Services& services) { RunRowOf<ExtractDarkLyrics>(state, services); }
void ExtractHeavyLyrics(MainState& state, Services& services) {
  RunRowOf<ExtractHeavyLyrics>(state, services);
}
// Raw markup without cleanup: the cut is left just as the page has it, from two characters after
// the 57-character marker.
void ExtractInLyrics(MainState& state, Services& services) { RunRowOf<ExtractInLyrics>(state, services); }
void ExtractMetroLyrics(MainState& state, Services& services) {
  RunRowOf<ExtractMetroLyrics>(state, services);
}
// The offset of 33 equals the marker's length, so the cut starts right behind the marker. If
// either is changed, the other must be counted again.
void ExtractMusicSongLyrics(MainState& state, Services& services) {
  RunRowOf<ExtractMusicSongLyrics>(state, services);
}
void ExtractLyricsCafe(MainState& state, Services& services) { RunRowOf<ExtractLyricsCafe>(state, services); }
void ExtractRareLyrics(MainState& state, Services& services) { RunRowOf<ExtractRareLyrics>(state, services); }
