/*
 * Pairs an expected result with a fixture page for each lyrics site, so that a test can run a
 * site's extractor on the page and compare what comes out. A test takes a row of the table, hands
 * its site key to the lookup at the end to get the extractor, and turns the row's lyrics into the
 * view's line endings before comparing. The rows are constants and nothing here keeps state, so
 * the helpers may be called in any order. Site keys tie the rows to the program's own site table,
 * and a key unknown there fails the running test.
 */
#pragma once
// The fixture page of each of the 25 sites, in the order of the site table,
// with the view text its extractor leaves and the markers as the page spells
// them. The pages are tests/fixtures/web/<host>/<path> of their addresses.

#include "extractors/SiteTable.h"

#include <gtest/gtest.h>
#include <QString>
#include <ostream>

// Which form of the page the row's markers are spelled in. The choice shows in the expected
// lyrics: SearchesMarkup rows can keep raw markup, as asklyrics keeps "&amp;" and lyricsstyle
// keeps "<i>whatever</i>", while the SearchesRenderedText rows hold plain text. WholePage rows
// have no markers, so headings and footers stay in the lyrics, such as "Submit Corrections" for
// azlyrics.
enum MarkerSearch { SearchesRenderedText, SearchesMarkup, WholePage };

// An aggregate filled by position. Several neighbouring fields share the type const char*, so two
// swapped values, or a field inserted in the middle, still compile and silently shift the meaning
// of the rows. PrintTo must stay in the same namespace as this type, because GoogleTest finds it
// through the argument's type.
struct SitePage {
  // Must equal a key of the site table exactly, including case and hyphens, as in "rare-lyrics";
  // ExtractorOf looks it up by this text.
  const char* siteKey;
  const char* address;  // the page is tests/fixtures/web/<host>/<path>
  // Artist, " - ", title, in lower case. It can't be derived from the address: the stlyrics path
  // names only "signalfires", while the artist is "harbor film orchestra".
  const char* songKey;
  // The song key with each word capitalised, small words too: "rain on the overpass" becomes "Rain
  // On The Overpass".
  const char* caption;
  // Blank lines at either end are part of the expectation: lyricsfind starts with two line breaks
  // and ends with three. Trimming them changes what the row demands of the extractor.
  const char* lyrics;  // the view after success, UTF-8, one "\n" for each CR LF
  MarkerSearch markers;
  // The defaults from here on let the WholePage rows (animelyrics, azlyrics, darklyrics) stop
  // after the marker mode.
  const char* startOnPage = "";  // the markers as this page spells them
  // Characters from the beginning of the start marker to the beginning of the lyrics, so it
  // includes the marker's own length. "Print the Lyrics" has 16 characters and offset 16: the
  // lyrics follow at once. "<font color=" has 12 but offset 22, since the marker breaks off inside
  // a tag and ten more characters must be passed. An escaped quote in the literal counts as one
  // character. Changing a marker's text means recounting this.
  int offset = 0;
  // The text that follows the lyrics on the page; it is not part of the expected lyrics.
  const char* endOnPage = "";
};

// Adjacent literals join into one lyrics string, so a comma after a line in the middle would end
// the field early and push the rest into the next ones. Each row has at least one character
// outside ASCII, such as "é", "ß" or "桜", so that a wrongly decoded page shows up as a difference;
// keep one when changing a text. Being inline, the table is a single object however many test
// sources include it.
inline constexpr SitePage kSitePages[] = {
    {"sing365", "http://www.sing365.com/music/lyric.nsf/moonlit-harbor-lyrics-kestrel-avenue.html",
     "kestrel avenue - moonlit harbor", "Kestrel Avenue - Moonlit Harbor",
     "The ferry lights go out at ten\n"
     "And café chairs are stacked again\n"
     "We count the boats that never came\n"
     "\n"
     "Oh moonlit harbor, call my name\n"
     "Oh moonlit harbor, all the same",
     SearchesRenderedText, "Print the Lyrics", 16, "If you find some error in"},
    {"lyricsdownload", "http://www.lyricsdownload.com/paper-lanterns-salt-and-clover-lyrics.html",
     "the paper lanterns - salt and clover", "The Paper Lanterns - Salt And Clover",
     "Salt on the window, clover in the yard,\n"
     "Grandmother’s radio playing soft and far,\n"
     "\n"
     "We were naïve and we were young,\n"
     "Songs half-finished on the tip of the tongue.",
     SearchesRenderedText, "... -", 6, "The NEW lyrics"},
    {"elyrics", "http://www.elyrics.net/read/m/mira-stonefield-lyrics/northbound-glass-lyrics.html",
     "mira stonefield - northbound glass", "Mira Stonefield - Northbound Glass",
     "Every window on the northbound train\n"
     "Holds a face I'll never see again\n"
     "Coffee cold and the façade of sleep\n"
     "Promises I never meant to keep",
     SearchesRenderedText, "Lyrics to a friend", 18, "ADVERTISEMENT"},
    {"asklyrics", "http://www.asklyrics.com/display/orchard-static/copper-kettle-morning-lyrics/18826.htm",
     "orchard static - copper kettle morning", "Orchard Static - Copper Kettle Morning",
     "Copper kettle singing on the stove,\n"
     "Bread &amp; butter, that's the way it goes,\n"
     "Crème in the coffee, sun across the floor,\n"
     "Nobody's knocking at the kitchen door.",
     SearchesMarkup, "<pre class=\"t2\">", 16, "</pre><br>"},
    {"absolutelyrics", "http://www.absolutelyrics.com/lyrics/view/juniper_falls/harbour_lights_again.html",
     "juniper falls - harbour lights again", "Juniper Falls - Harbour Lights Again",
     "Harbour lights again, the tide is turning slow\n"
     "Everything I loved is somewhere down below\n"
     "\n"
     "Sing it like a sailor, sing it like a saint\n"
     "Zöe paints the pier in colours that it ain’t",
     SearchesRenderedText, "internet explorer only)", 25, "---------------"},
    {"elyricsworld", "http://www.elyricsworld.com/rain_on_the_overpass_lyrics_velvet_compass.html",
     "velvet compass - rain on the overpass", "Velvet Compass - Rain On The Overpass",
     "Rain on the overpass, headlights in the spray\n"
     "The radio is playing what we never used to say\n"
     "\n"
     "Cinnamon and diesel, a jalapeño moon\n"
     "We'll be home by morning, we'll be home soon",
     SearchesRenderedText, "Lyric:", 7, "All lyrics are property"},
    {"lyricsfind", "http://www.lyricsfind.com/h/hollow-pines/seven-lamps.html", "hollow pines - seven lamps",
     "Hollow Pines - Seven Lamps",
     "\n"
     "\n"
     "Seven lamps along the river road\n"
     "Seven stories that the old men told\n"
     "\n"
     "Light the last one for the déjà vu\n"
     "Light the last one, it was always you\n"
     "\n"
     "\n",
     SearchesRenderedText, "monophonic ringtones!", 26, "Top songs from"},
    {"lyricsfreak", "http://www.lyricsfreak.com/t/tamsin_reed/paper_boats_20451230.html",
     "tamsin reed - paper boats", "Tamsin Reed - Paper Boats",
     "\n"
     "Fold the paper, fold it twice,\n"
     "Send it down the gutter ice,\n"
     "\n"
     "Paper boats and piñata skies,\n"
     "Every little sailor dies.\n",
     SearchesMarkup, "<div class=\"lyrics\">", 20, "<script language"},
    {"seeklyrics", "http://www.seeklyrics.com/lyrics/Brass-Meridian/Lantern-Street.html",
     "brass meridian - lantern street", "Brass Meridian - Lantern Street",
     "Down on Lantern Street the gutters glow,\n"
     "Every shutter knows a name I know,\n"
     "\n"
     "Résumés and rain & rusted keys,\n"
     "Lantern Street, remember me.",
     SearchesMarkup, "pagead/show_ads.js", 20, "</pre>"},
    {"lyrix", "http://www.lyrix.at/de/text_show/odile_marchetti/quiet_engines.html",
     "odile marchetti - quiet engines", "Odile Marchetti - Quiet Engines",
     "Quiet engines humming in the dark,\n"
     "Straßenbahn and sparrows in the park,\n"
     "\n"
     "Hold the line and hold the lantern higher,\n"
     "We were water, we were never fire.",
     SearchesMarkup, "id='sTextDIV'>", 14, "<script type="},
    {"leoslyrics", "http://www.leoslyrics.com/the_understudies/last_tram_home.html",
     "the understudies - last tram home", "The Understudies - Last Tram Home",
     "Last tram home and the driver knows my face,\n"
     "Ticket stubs and a borrowed pillowcase,\n"
     "\n"
     "Señor, señor, is this the end of the line?\n"
     "He just smiles and says it's half past nine.",
     SearchesMarkup, "Trebuchet MS, Verdana, Arial", 40, "</font>"},
    {"stlyrics", "http://www.stlyrics.com/lyrics/signalfires/signalfires.htm",
     "harbor film orchestra - signal fires", "Harbor Film Orchestra - Signal Fires",
     "Light the signal fires along the coast,\n"
     "Call the ones we love and miss the most,\n"
     "\n"
     "Over the water, over the bay,\n"
     "Fiançailles and sails and the break of day.",
     SearchesMarkup, "<font color=", 22, "<hr noshade"},
    {"lyricsondemand", "http://www.lyricsondemand.com/c/cedarandsmokelyrics/winterledgerlyrics.html",
     "cedar & smoke - winter ledger", "Cedar & Smoke - Winter Ledger",
     "Write it in the winter ledger,\n"
     "Every debt and every favour,\n"
     "\n"
     "Snow on the über-quiet street,\n"
     "Cedar smoke and frozen feet.",
     SearchesMarkup, "<font size=\"2\" face=\"Verdana\">", 30, "</table>"},
    {"lyrics007", "http://www.lyrics007.com/Nova-Albright-Lyrics/Telephone-Weather-Lyrics.html",
     "nova albright - telephone weather", "Nova Albright - Telephone Weather",
     "Telephone weather, static on the line,\n"
     "You say it's raining, I say that it's fine,\n"
     "\n"
     "Pack up the umbrellas, put the kettle on,\n"
     "São Paulo calling and the signal's gone.",
     SearchesRenderedText, "ringtone to your cell phone.", 28, "The hottest songs from"},
    {"animelyrics", "http://www.animelyrics.com/anime/sakuradrift/opening.htm", "hoshino band - sakura drift",
     "Hoshino Band - Sakura Drift",
     "Anime Lyrics > Sakura Drift\n"
     "Sakura Drift 桜\n"
     "\n"
     "Performed by Hoshino Band\n"
     "\n"
     "Sakura drift across the station,\n"
     "Petals on the last express,\n"
     "Hold the moment, hold the motion,\n"
     "Spring will never ask for less.\n"
     "\n"
     "\n"
     "Transcribed by a kind fan · © Anime Lyrics",
     WholePage},
    {"lyricsstyle", "http://www.lyricsstyle.com/g/greyhoundchoir/milemarkernine.html",
     "greyhound choir - mile marker nine", "Greyhound Choir - Mile Marker Nine",
     "Mile marker nine and the engine's running hot,\n"
     "Pour me a coffee, <i>whatever</i> you've got,\n"
     "\n"
     "Crêpe in the diner &amp; a quarter for the song,\n"
     "Mile marker nine, it won't be long.",
     SearchesMarkup, "Verdana, Times New Roman", 36, "</pre>"},
    {"mp3lyrics", "http://www.mp3lyrics.org/a/ada-quill/kite-season.html", "ada quill - kite season",
     "Ada Quill - Kite Season",
     "Kite season, string & sky,\n"
     "Tell the wind the reason why,\n"
     "\n"
     "Blåbær jam and paper tails,\n"
     "Kite season never fails.",
     SearchesMarkup, "colspan=2><br><font color=", 44, "<br></font></td></tr></table>"},
    {"azlyrics", "http://www.azlyrics.com/lyrics/foxgloveradio/staticbloom.html",
     "foxglove radio - static bloom", "Foxglove Radio - Static Bloom",
     "Foxglove Radio Lyrics\n"
     "\"Static Bloom\"\n"
     "\n"
     "\n"
     "Static bloom on the kitchen screen,\n"
     "Every channel that we've never seen,\n"
     "\n"
     "Turn the dial to the naïve sound,\n"
     "Static bloom when the sun goes down.\n"
     "\n"
     "\n"
     "\n"
     "\n"
     "Submit Corrections",
     WholePage},
    {"darklyrics", "http://www.darklyrics.com/lyrics/ironwoodrequiem/ashencrown.html",
     "ironwood requiem - ashen crown", "Ironwood Requiem - Ashen Crown",
     "IRONWOOD REQUIEM LYRICS\n"
     "\"Ashen Crown\" (2004)\n"
     "1. Ashen Crown\n"
     "Beneath the ashen crown we stand,\n"
     "The iron roots, the frozen land,\n"
     "\n"
     "Mörk the banners, black the sky,\n"
     "The ashen crown will never die.\n"
     "\n"
     "Thanks to a reader for sending these lyrics.",
     WholePage},
    {"heavylyrics", "http://www.heavylyrics.com/basalt_throne/forge_of_winters.html",
     "basalt throne - forge of winters", "Basalt Throne - Forge Of Winters",
     "Hammer the frost on the anvil of night,\n"
     "Temper the steel till the embers are white,\n"
     "\n"
     "Skål to the fallen, the forge never sleeps,\n"
     "Winter remembers the promise it keeps.",
     SearchesMarkup, "</h5>", 5, "<table cellpadding=\"0\" cellspacing=\"0\">"},
    {"inlyrics", "http://www.inlyrics.com/lyrics/lumen-drive/borrowed-summer.html",
     "lumen drive - borrowed summer", "Lumen Drive - Borrowed Summer",
     "<pre>\n"
     "\n"
     "Borrowed summer, borrowed car,\n"
     "Borrowed songs on a borrowed guitar,\n"
     "Crème brûlée &amp; a harbour view,\n"
     "Everything borrowed except for you.\n"
     "\n",
     SearchesMarkup, "font-size:12;height:12px;display:inline;FONT-FAMILY=arial", 59, "</pre></font>"},
    {"metrolyrics", "http://www.metrolyrics.com/neon-psalm-lyrics-sable-coast.html",
     "sable coast - neon psalm", "Sable Coast - Neon Psalm",
     "Neon psalm above the liquor store,\n"
     "Hymns for the ones who don’t pray anymore,\n"
     "\n"
     "Hallelujah in the «open» sign,\n"
     "Neon psalm, you were always mine.",
     SearchesMarkup, "</font></font><font face=\"Verdana\" size=\"2\">", 44,
     "</center></font><font color=\"#8EB0F0\">"},
    {"musicsonglyrics", "http://www.musicsonglyrics.com/P/petralindqvist/ferryatdawn.htm",
     "petra lindqvist - ferry at dawn", "Petra Lindqvist - Ferry At Dawn",
     "Ferry at dawn and the gulls on the rail,\n"
     "Åland behind us and wind in the sail,\n"
     "\n"
     "Coffee in paper cups, salt on the glass,\n"
     "Ferry at dawn, let the harbour pass.",
     SearchesMarkup, "<td><span style='font-size: 9pt'>", 33,
     "</span></td></tr></table></center></div></td></tr>"},
    {"lyricscafe", "http://www.lyricscafe.com/m/marigolds/tin_roof_waltz.htm",
     "the marigolds - tin roof waltz", "The Marigolds - Tin Roof Waltz",
     "Tin Roof Waltz\n"
     "Rain on the tin roof, one two three,\n"
     "Dance in the kitchen, dance with me,\n"
     "\n"
     "Piña colada and a slow guitar,\n"
     "Tin roof waltz under every star.",
     SearchesMarkup, "<!-- startprint -->", 19, "<!-- stopprint -->"},
    {"rare-lyrics", "http://www.rare-lyrics.com/Q/Quentin-Vale/Dust-Ballad.html",
     "quentin vale - dust ballad", "Quentin Vale - Dust Ballad",
     "Dust on the boots and dust on the sky,\n"
     "Dust on the letters I never will buy,\n"
     "\n"
     "Café at the crossroads, a dime for the tune,\n"
     "Dust ballad sung to a ‘borrowed’ moon.",
     SearchesMarkup, "<a id=\"lyrid\">", 14, "</a><script>col=255;</script>"},
};

// Names the page in test names and messages.
inline void PrintTo(const SitePage& site, std::ostream* out) { *out << site.siteKey; }

// The view text of a `lyrics` column: CR LF where the column has "\n".
inline QString ViewText(const char* utf8) {
  // Each "\n" gains a CR, so "a\nb" grows from three characters to four. The column must not hold
  // "\r\n" itself, or the result would have two CRs in a row.
  return QString::fromUtf8(utf8).replace(u'\n', QLatin1StringView("\r\n"));
}

// Finds a site's extractor by walking the site table from the top; the first row with the key
// wins. The result is null for an unknown key, so check it before calling it.
inline SiteExtractor ExtractorOf(const char* siteKey) {
  for (const SiteTableRow& row : SiteTable())
    if (row.siteKey == QLatin1StringView(siteKey)) return row.extract;
  // ADD_FAILURE records the failure and lets the function go on. FAIL would not compile here,
  // because it returns without a value.
  ADD_FAILURE() << "no site key " << siteKey;
  // Reached only when no row matched; the test is already marked as failed, but it keeps running
  // with this null extractor.
  return nullptr;
}
