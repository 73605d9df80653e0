// LRCLIB's answers read as data, the rule for which track is our song, the
// text the view shows, and the request addresses.
#include "sources/LrclibRequest.h"
#include "sources/LrclibTrack.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {
using namespace Qt::Literals::StringLiterals;

// A field of the wrong type falls back to its default, and the object still counts as a track.
// Callers must therefore expect empty names and ask HasLyrics() before they use the text.
TEST(LrclibTrackParse, ReadsATrackObjectAndTreatsNullsAndOtherTypesAsMissing) {
  const std::optional<LrclibTrack> track = ParseLrclibTrack(
      R"j({"id":3,"trackName":"Tidal Clock","artistName":"Marrow Bay","albumName":"Low Water","duration":187.5,)j"
      R"j("instrumental":false,"plainLyrics":"a\nb","syncedLyrics":null})j");
  ASSERT_TRUE(track);
  EXPECT_EQ(track->trackName, u"Tidal Clock"_s);
  EXPECT_EQ(track->artistName, u"Marrow Bay"_s);
  EXPECT_EQ(track->albumName, u"Low Water"_s);
  EXPECT_DOUBLE_EQ(track->duration, 187.5);
  EXPECT_FALSE(track->instrumental);
  EXPECT_EQ(track->plainLyrics, u"a\nb"_s);
  // A null and an empty QString compare equal, so this accepts either for the JSON null.
  EXPECT_EQ(track->syncedLyrics, QString());

  const std::optional<LrclibTrack> odd = ParseLrclibTrack(
      R"j({"trackName":7,"artistName":["x"],"duration":"long","instrumental":"yes","plainLyrics":{}})j");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->trackName, QString());
  EXPECT_EQ(odd->artistName, QString());
  EXPECT_EQ(odd->duration, 0);
  EXPECT_FALSE(odd->instrumental);
  EXPECT_FALSE(HasLyrics(*odd));
}

// Valid JSON of the wrong kind is refused just like broken JSON: a list is no track, and an
// object, even the server's own error object, is no list.
TEST(LrclibTrackParse, AnythingButTheExpectedShapeIsNoAnswer) {
  const char* notATrack[] = {"",   "{",        R"j({"trackName":"cut off)j", "[]",        "null",
                             "42", "\"text\"", "<html>404</html>",           "\xff\xfe{}"};
  for (const char* json : notATrack) {
    SCOPED_TRACE(json);
    EXPECT_FALSE(ParseLrclibTrack(json));
  }
  const char* notAList[] = {"", "[", "{}", R"j({"statusCode":404,"name":"TrackNotFound"})j", "null", "[{]"};
  for (const char* json : notAList) {
    SCOPED_TRACE(json);
    EXPECT_FALSE(ParseLrclibTrackList(json));
  }
  // Inside a valid list, elements that are not objects are dropped one by one without spoiling the
  // rest: of these five, one track remains.
  const std::optional<QList<LrclibTrack>> mixed =
      ParseLrclibTrackList(R"j([1, "x", null, [], {"trackName":"One","artistName":"A","plainLyrics":"l"}])j");
  ASSERT_TRUE(mixed);
  ASSERT_EQ(mixed->size(), 1);
  EXPECT_EQ(mixed->front().trackName, u"One"_s);
}

// The default text gives a track lyrics unless a case says otherwise. Cases about instrumentals or
// synced lyrics pass {} for the plain text, so that nothing else can make the track count.
LrclibTrack Track(const QString& artist,
                  const QString& title,
                  const QString& plain = u"words"_s,
                  bool instrumental = false,
                  const QString& synced = {}) {
  LrclibTrack track;
  track.artistName = artist;
  track.trackName = title;
  track.plainLyrics = plain;
  track.instrumental = instrumental;
  track.syncedLyrics = synced;
  return track;
}

TEST(LrclibMatch, TakesTheFirstTrackNamingBothArtistAndTitleWithLyrics) {
  struct Case {
    const char* name;
    SongKeyParts song;
    QList<LrclibTrack> tracks;
    int expected;  // index of the track taken, -1 for none
  };
  // Both names must be equal after folding case and collapsing white space; containing the wanted
  // name is not enough. The Greek case needs real case folding: capital sigma and final sigma
  // (U+03C2) both fold to the same small sigma, whereas simple lower-casing would keep them apart.
  // Lyrics of white space only, or time stamps with no words, count as none.
  const Case cases[] = {
      {"exact", {u"Marrow Bay"_s, u"Tidal Clock"_s}, {Track(u"Marrow Bay"_s, u"Tidal Clock"_s)}, 0},
      {"letter case, spaces around and inside",
       {u"marrow bay"_s, u"tidal clock"_s},
       {Track(u"  MARROW\tBay "_s, u"Tidal   Clock"_s)},
       0},
      {"Unicode case folding", {u"BJÖRN ΟΔΟΣ"_s, u"ÉTÉ"_s}, {Track(u"björn οδο\u03C2"_s, u"été"_s)}, 0},
      {"a title alone is not enough",
       {u"Cedar and Smoke"_s, u"Winter Ledger"_s},
       {Track(u"Cedar Smoke"_s, u"Winter Ledger"_s), Track(u"Juniper Falls"_s, u"Winter Ledger"_s)},
       -1},
      {"an artist alone is not enough",
       {u"Pale Orchard"_s, u"Saltwater Hymn"_s},
       {Track(u"Pale Orchard"_s, u"Saltwater Hymn (Live)"_s)},
       -1},
      {"the first of several",
       {u"A"_s, u"B"_s},
       {Track(u"A"_s, u"B (Live)"_s), Track(u"a"_s, u"b"_s, u"first"_s), Track(u"A"_s, u"B"_s, u"second"_s)},
       1},
      {"one without lyrics is passed over",
       {u"A"_s, u"B"_s},
       {Track(u"A"_s, u"B"_s, u"  \n"_s), Track(u"A"_s, u"B"_s, u"found"_s)},
       1},
      {"an instrumental counts", {u"A"_s, u"B"_s}, {Track(u"A"_s, u"B"_s, {}, true)}, 0},
      {"synced lyrics alone count",
       {u"A"_s, u"B"_s},
       {Track(u"A"_s, u"B"_s, {}, false, u"[00:01.00] x"_s)},
       0},
      {"time stamps without words do not",
       {u"A"_s, u"B"_s},
       {Track(u"A"_s, u"B"_s, {}, false, u"[ar: A]\n[00:01.00] \n[00:02.00]"_s)},
       -1},
      {"empty list", {u"A"_s, u"B"_s}, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<LrclibTrack> match = FirstMatchingTrack(c.tracks, c.song);
    // This must stop the case on a mismatch: past it, a match implies that expected is a valid
    // index and not -1.
    ASSERT_EQ(match.has_value(), c.expected >= 0);
    if (match) {
      // The track is recognised by its lyrics, so candidates that could be confused need different
      // texts, such as "first" and "second".
      EXPECT_EQ(match->plainLyrics, c.tracks[c.expected].plainLyrics);
    }
  }
}

// Artist and title are joined with a space and compared with the whole key. The first track's
// title equals the key, but with its artist it reads "Other Marrow Bay Tidal Clock" and is passed
// over. A key that is only the title matches neither.
TEST(LrclibMatch, AKeyWithoutSeparatorMustReadAsArtistAndTitleTogether) {
  const QList<LrclibTrack> tracks = {Track(u"Other"_s, u"Marrow Bay Tidal Clock"_s, u"title only"_s),
                                     Track(u"Marrow Bay"_s, u"Tidal Clock"_s, u"both"_s)};
  const std::optional<LrclibTrack> match = FirstTrackNamedBy(tracks, u"marrow bay  tidal clock"_s);
  ASSERT_TRUE(match);
  EXPECT_EQ(match->plainLyrics, u"both"_s);
  EXPECT_FALSE(FirstTrackNamedBy(tracks, u"Tidal Clock"_s));
}

TEST(LrclibViewText, ShowsPlainLyricsWithCrLfOrInstrumentalOrSyncedWithoutStamps) {
  struct Case {
    const char* name;
    LrclibTrack track;
    QString expected;
  };
  // LF, CR and CRLF each end a line and come out as CRLF; blank lines stay inside the text but go
  // at its end. In the synced case the tag line disappears, a line with two stamps yields "Salt"
  // once, and the last stamp leaves an empty line that is trimmed.
  const Case cases[] = {
      {"LF lines", Track(u"a"_s, u"b"_s, u"one\ntwo\n\nthree\n"_s), u"one\r\ntwo\r\n\r\nthree"_s},
      {"mixed line ends", Track(u"a"_s, u"b"_s, u"one\r\ntwo\rthree\r\n\r\n"_s), u"one\r\ntwo\r\nthree"_s},
      {"instrumental", Track(u"a"_s, u"b"_s, u"ignored"_s, true), u"[Instrumental]"_s},
      {"synced only",
       Track(u"a"_s, u"b"_s, {}, false,
             u"[ar: Marrow Bay]\n[00:12.40] The tidal clock\n[01:02.5][01:30.00]Salt\n[02:00.00] "_s),
       u"The tidal clock\r\nSalt"_s},
      {"plain wins over synced", Track(u"a"_s, u"b"_s, u"plain"_s, false, u"[00:01.00] synced"_s),
       u"plain"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LrclibViewText(c.track), c.expected);
  }
}

// The separator is a hyphen with a space on both sides, so "AC-DC" stays whole and "artist -title"
// does not split. Later separators belong to the title, as in "Back In Black - Live". Both parts
// are trimmed, and if either is then empty there is no split at all.
TEST(LrclibRequest, SplitsTheKeyAtItsFirstSeparator) {
  struct Case {
    QString key;
    std::optional<std::pair<QString, QString>> parts;
  };
  const Case cases[] = {
      {u"Marrow Bay - Tidal Clock"_s, std::pair{u"Marrow Bay"_s, u"Tidal Clock"_s}},
      {u"  Marrow Bay   -  Tidal Clock "_s, std::pair{u"Marrow Bay"_s, u"Tidal Clock"_s}},
      {u"AC/DC - Back In Black - Live"_s, std::pair{u"AC/DC"_s, u"Back In Black - Live"_s}},
      {u"AC-DC - Thunder"_s, std::pair{u"AC-DC"_s, u"Thunder"_s}},
      {u"Marrow Bay Tidal Clock"_s, std::nullopt},
      {u"artist -title"_s, std::nullopt},
      {u" - Tidal Clock"_s, std::nullopt},
      {u"Marrow Bay - "_s, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    const std::optional<SongKeyParts> parts = SplitSongKey(c.key);
    ASSERT_EQ(parts.has_value(), c.parts.has_value());
    if (!parts) continue;
    EXPECT_EQ(parts->artist, c.parts->first);
    EXPECT_EQ(parts->title, c.parts->second);
  }
}

// Microseconds are rounded to the nearest second, halves upwards, before the range is checked:
// 3,600.4 s becomes 3600 and passes, 3,600.6 s becomes 3601 and is dropped. The result 0 means
// that no length is sent.
TEST(LrclibRequest, SendsTheLengthInWholeSecondsWithinTheRangeTheDatabaseTakes) {
  const std::pair<qint64, qint64> cases[] = {
      {0, 0},
      {-5'000'000, 0},
      {400'000, 0},
      {500'000, 1},
      {187'499'999, 187},
      {187'500'000, 188},
      {3'600'400'000, 3600},
      {3'600'600'000, 0},
  };
  for (const auto& [microseconds, seconds] : cases)
    EXPECT_EQ(LrclibDurationSeconds(microseconds), seconds) << microseconds;
}

// Left bare, "&" would start a new parameter, "#" would cut the address off as a fragment and "+"
// could be read as a space; "Æ" goes out as its two UTF-8 bytes, %C3%86. The base ends in a slash
// here, which must not be doubled before "get" or "search".
TEST(LrclibRequest, EncodesEveryValueAndAddsAlbumAndLengthOnlyWhenKnown) {
  LrclibQuery query{u"http://127.0.0.1:8/lrclib.test/api/"_s, u"Simon & Garfunkel - #1 + Ære"_s, {}, 0};
  // Taking the value directly relies on the key having a separator, as this one does.
  const SongKeyParts song = *SplitSongKey(query.songKey);
  EXPECT_EQ(
      LrclibGetAddress(query, song),
      u"http://127.0.0.1:8/lrclib.test/api/get?artist_name=Simon%20%26%20Garfunkel&track_name=%231%20%2B%20%C3%86re"_s);
  EXPECT_EQ(
      LrclibSearchAddress(query, song),
      u"http://127.0.0.1:8/lrclib.test/api/search?track_name=%231%20%2B%20%C3%86re&artist_name=Simon%20%26%20Garfunkel"_s);

  query.album = u"Bridge & Water"_s;
  query.durationSeconds = 187;
  EXPECT_TRUE(LrclibGetAddress(query, song).endsWith(u"&album_name=Bridge%20%26%20Water&duration=187"_s));

  // Album and length are still set from the step above, yet the text search sends the key alone.
  query.songKey = u"just a title?"_s;
  EXPECT_EQ(LrclibTextSearchAddress(query),
            u"http://127.0.0.1:8/lrclib.test/api/search?q=just%20a%20title%3F"_s);
}

}  // namespace
