// The lookup with "Use LRCLIB" on, on loopback: the fixture server is the
// LRCLIB database (through "LrclibAddress"), the search host and, as the
// proxy, every lyrics site. The real LRCLIB source, browser, page fetch,
// extractors, store and settings, driven through the handlers the window
// calls; and cantavo-cli lookup, end to end.
#include "core/MainState.h"
#include "core/Services.h"
#include "extractors/PageFetcher.h"
#include "lookup/LrclibLyrics.h"
#include "lookup/PollPlayer.h"
#include "lookup/ResultWalk.h"
#include "lookup/ResultsCollection.h"
#include "lookup/StartLookup.h"
#include "sources/LrclibSource.h"
#include "store/LyricsStore.h"
#include "store/SettingsStore.h"
#include "support/CliRun.h"
#include "support/Doubles.h"
#include "support/EventLoop.h"
#include "support/FixtureWeb.h"
#include "support/QStringPrinter.h"
#include "support/ScopedEnv.h"
#include "web/Downloader.h"
#include "web/WebBrowser.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Outcome = LrclibAnswer::Outcome;

const QString kPlain = u"lanterns of avel - quiet meridian"_s;
// The line breaks are CR LF, with none after the last line. This is the text as shown; the stored
// file has one more CR LF at its end, which ExpectShownFromLrclib adds before it compares.
const QString kPlainText =
    u"Hold the lantern to the quiet meridian\r\nCount the hours by the tide\r\n\r\n"
    "Every harbour keeps a candle\r\nFor the ships that never sailed"_s;
const QString kSynced = u"Marrow Bay - Tidal Clock"_s;
// The exact request misses for this song, so its lyrics come from the search request that follows.
const QString kSearchOnly = u"pale orchard - saltwater hymn"_s;
const QString kInstrumental = u"ostrel quartet - hollow stairs"_s;
const QString kNearMiss = u"cedar and smoke - winter ledger"_s;  // the web search finds it
const QString kSlow = u"static harbor - late train"_s;
const QString kEscapes = u"signal flare - escape sequence"_s;  // ESC, BEL, CSI, NUL and DEL in its lyrics

// Short enough that a stalled answer ends quickly, long enough for a loaded machine.
DownloadLimits TestLimits() {
  // Starts from the limits the LRCLIB source has for itself and replaces the two times, so
  // whatever else they set still holds in these tests.
  DownloadLimits limits = LrclibDownloadLimits();
  limits.connectTimeout = 2s;
  limits.totalTimeout = 2s;
  return limits;
}

// A user's folders in a temporary place: the fixture server is the search host
// and the LRCLIB database.
struct UserFolders {
  // The order of the members matters: both variables are built from dir.path(), so dir has to
  // exist first. It is also destroyed last, after the variables that point into it.
  QTemporaryDir dir;
  ScopedEnv data{"XDG_DATA_HOME", (dir.path() + u"/data"_s).toLocal8Bit()};
  ScopedEnv config{"XDG_CONFIG_HOME", (dir.path() + u"/config"_s).toLocal8Bit()};
  // By the time the body runs both variables are set, so the settings land in the temporary
  // folder. They have to be saved before the code under test reads them, which is why this struct
  // is built ahead of the services.
  explicit UserFolders(const FixtureWeb& web) {
    SettingsStore settings;
    settings.SaveSetting(u"SearchHost"_s, u"search.cantavo.test"_s);
    settings.SaveSetting(u"LrclibAddress"_s, web.UrlFor(u"lrclib.test"_s, u"/api"_s));
  }
};

// Gives the text of a stored file, or "(not stored)" when it cannot be opened, so that a missing
// file and an empty one compare differently. A slash in the key becomes an underscore: "a/b - c"
// with ".mll" is read from "a_b - c.mll".
QString StoredFile(const QString& songKey, const QString& suffix) {
  QString name = songKey;
  name.replace(u'/', u'_');
  QFile file(LyricsStore::DefaultLyricsFolder() + u'/' + name + suffix);
  if (!file.open(QIODevice::ReadOnly)) return u"(not stored)"_s;
  return QString::fromUtf8(file.readAll());
}

// The LRCLIB requests the fixture server has received, in order: their
// routes with the query as sent, and the client header each one carried.
QJsonArray LrclibRequests(const FixtureWeb& web) {
  // Asking for the list does not add to it: a test that reads it twice still expects the count of
  // its own lookups. The download is separate from the source under test and leaves its pending
  // state alone.
  const DownloadResult result = Downloader().Get(web.UrlFor(u"lrclib.test"_s, u"/api/__requests"_s));
  return QJsonDocument::fromJson(result.body).array();
}

// The targets stay percent-encoded, so a comparison with them covers the encoding and the order of
// the parameters as well as the values.
QStringList Targets(const QJsonArray& requests) {
  QStringList targets;
  for (const QJsonValue& request : requests) targets.append(request[u"target"_s].toString());
  return targets;
}

// The members are declared in the order they need each other: the server first, as the proxy and
// the settings take its addresses, then the temporary folders, before the stores that work in
// them, and then the services, which are put together from the objects above them.
class LrclibRoadTest : public ::testing::Test {
protected:
  LrclibRoadTest() {
    TestApplication();
    QDir().mkpath(real.store.Folder());
    // Both switches are needed for the LRCLIB road. With online mode off a lookup sends nothing,
    // and with the second one off it goes straight to the web search; two tests below clear one
    // each.
    state.onlineModeItem.checked = true;
    state.useLrclibItem.checked = true;
    // Wired as the window wires them.
    real.browser.SetDocumentCompleteHandler([this](const void* source, const QString& address) {
      OnResultsPageComplete(state, services, source, address);
    });
    real.browser.SetNavigateErrorHandler(
        [this](const QString&, const QString&) { OnResultsPageFailed(state); });
    // One entry goes into each list per answer delivered, so the same index in both belongs to the
    // same answer: what LRCLIB said, and what the handler made of it. An answer the source drops
    // leaves no trace in either.
    lrclib.SetAnswerHandler([this](const LrclibAnswer& answer) {
      answers.append(answer);
      ends.append(OnLrclibAnswer(state, services, answer));
    });
  }

  // Starts the lookup as the poll does, checks its immediate effects, and waits
  // until LRCLIB and any web search it led to have been handled.
  void LookUp(const QString& songKey) {
    // Kept from before the start, because a lookup must leave the old lyrics and caption in place
    // until an answer comes; just the pointer shows that something is going on. The song must not
    // be in the store, or the outcome would be FromStore and the assertion below would end this
    // helper.
    const QString shown = state.lyricsView.text;
    const QString caption = state.caption;
    ASSERT_EQ(StartLookup(state, services, songKey, false), LookupOutcome::SearchSent);
    EXPECT_EQ(state.extractionStatus, ExtractionStatus::Pending);
    EXPECT_EQ(state.currentSongKey, songKey);
    EXPECT_EQ(state.lyricsView.pointer, PointerShape::Wait);
    EXPECT_EQ(state.lyricsView.text, shown);
    EXPECT_EQ(state.caption, caption);
    EXPECT_TRUE(lrclib.Pending());
    // The two sources are asked one after the other: the web search waits for LRCLIB's answer.
    EXPECT_FALSE(real.browser.Busy());
    // Both have to be idle. The answer handler may itself start the web search, so waiting for
    // LRCLIB alone could return with the browser still at work.
    ASSERT_TRUE(SpinUntil([&] { return !lrclib.Pending() && !real.browser.Busy(); }));
  }

  // Checks everything a hit must leave behind: the view, the state, the file and no message. The
  // caption is passed apart from the key because its capitals can differ, as in "Lanterns Of Avel"
  // for a key typed in small letters.
  void ExpectShownFromLrclib(const QString& songKey, const QString& text, const QString& caption) {
    EXPECT_EQ(state.lyricsView.text, text);
    EXPECT_EQ(state.extractionStatus, ExtractionStatus::Found);
    EXPECT_EQ(state.currentSongKey, songKey);
    EXPECT_EQ(state.caption, caption);
    EXPECT_EQ(state.lyricsView.pointer, PointerShape::Default);
    // Next result is available although no results page has been read yet; choosing it is what
    // sends the web search for a song LRCLIB answered.
    EXPECT_TRUE(state.nextResultItem.enabled);
    EXPECT_EQ(StoredFile(songKey, u".mll"_s), text + u"\r\n"_s);
    EXPECT_TRUE(real.messages.shown.isEmpty()) << real.messages.shown.join(u'\n').toStdString();
  }

  FixtureWeb web;
  ScopedProxy proxy{web.ProxyUrl()};
  UserFolders folders{web};
  RealWebServices real;
  LrclibSource lrclib{TestLimits()};
  Services services{real.store,    real.settings, real.browser, real.fetcher,
                    real.messages, real.windows,  real.mpris,   &lrclib};
  MainState state;
  QList<LrclibAnswer> answers;
  QList<LrclibEnd> ends;
};

TEST_F(LrclibRoadTest, FoundByGetIsShownAndStoredAndNextResultSendsTheWebSearch) {
  // Something other than an empty view, so that LookUp can tell text left alone from text cleared.
  state.lyricsView.text = u"previous lyrics"_s;
  LookUp(kPlain);

  ASSERT_EQ(ends, QList{LrclibEnd::Shown});
  ExpectShownFromLrclib(kPlain, kPlainText, u"Lanterns Of Avel - Quiet Meridian"_s);
  EXPECT_EQ(StoredFile(kPlain, u".lrc"_s), u"(not stored)"_s);
  // A hit on the first request makes the second, the search, needless.
  const QJsonArray requests = LrclibRequests(web);
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0][u"target"_s].toString(),
            u"/api/get?artist_name=lanterns%20of%20avel&track_name=quiet%20meridian"_s);
  EXPECT_TRUE(requests[0][u"client"_s].toString().startsWith(u"Cantavo 0.8"_s))
      << requests[0][u"client"_s].toString().toStdString();

  // No results page is served for this song: the web search ends at once.
  OnNextResultClicked(state, services);
  // The click puts the song back to pending although its lyrics were found, since the web search
  // may replace them.
  EXPECT_EQ(state.extractionStatus, ExtractionStatus::Pending);
  EXPECT_EQ(state.lyricsView.pointer, PointerShape::Wait);
  EXPECT_TRUE(real.browser.Busy());
  ASSERT_TRUE(SpinUntil([&] { return !real.browser.Busy(); }));
  EXPECT_EQ(state.lyricsView.text, u"No search results on "_s + kPlain);
  // The count has not moved: Next result goes past LRCLIB and does not ask it again.
  EXPECT_EQ(LrclibRequests(web).size(), 1);
}

TEST_F(LrclibRoadTest, AlbumAndLengthGoOnlyWithTheSongThePlayerIsPlaying) {
  // The MPRIS player's song, read by the poll: its album and length go along.
  state.mprisItem.checked = true;
  // MPRIS gives the length in microseconds: 214'300'000 is 214.3 seconds, which goes out as
  // duration=214.
  real.mpris.players = {{u"org.mpris.MediaPlayer2.fake"_s,
                         u":1.7"_s,
                         u"Playing"_s,
                         {u"Lanterns of Avel"_s},
                         u"Quiet Meridian"_s,
                         u"Meridian Lines"_s,
                         214'300'000}};
  // The poll starts the lookup by itself. It joins artist and title with " - " to make the key.
  PollPlayer(state, services);
  ASSERT_EQ(state.currentSongKey, u"Lanterns of Avel - Quiet Meridian"_s);
  ASSERT_TRUE(SpinUntil([&] { return !lrclib.Pending(); }));
  ASSERT_EQ(ends, QList{LrclibEnd::Shown});

  // A song typed in the dialog while the player plays another: neither goes along.
  ASSERT_TRUE(QFile::remove(real.store.LyricsFilePath(u"Lanterns of Avel - Quiet Meridian"_s)));
  // The file of the first lookup had to go, or the store would have answered. The typed key
  // differs from the player's in its capitals alone, and that is enough for album and length to be
  // left out.
  ASSERT_EQ(StartLookup(state, services, u"lanterns of avel - quiet meridian"_s, true),
            LookupOutcome::SearchSent);
  ASSERT_TRUE(SpinUntil([&] { return !lrclib.Pending(); }));
  EXPECT_EQ(Targets(LrclibRequests(web)),
            (QStringList{u"/api/get?artist_name=Lanterns%20of%20Avel&track_name=Quiet%20Meridian"
                         "&album_name=Meridian%20Lines&duration=214"_s,
                         u"/api/get?artist_name=lanterns%20of%20avel&track_name=quiet%20meridian"_s}));
  EXPECT_EQ(ends, (QList{LrclibEnd::Shown, LrclibEnd::Shown}));
}

// The key splits at its first " - ", which is inside this artist's name.
TEST_F(LrclibRoadTest, TheArtistAndTitleGoAsThePlayerNamedThem) {
  state.mprisItem.checked = true;
  real.mpris.players = {
      {u"org.mpris.MediaPlayer2.fake"_s, u":1.7"_s, u"Playing"_s, {u"Earth - Wind"_s}, u"Fire"_s}};
  PollPlayer(state, services);
  // Split at the first " - " this key would give the artist "Earth" and the title "Wind - Fire".
  // The requests below carry "Earth - Wind" and "Fire", so they were made from the player's own
  // fields and not from the key.
  ASSERT_EQ(state.currentSongKey, u"Earth - Wind - Fire"_s);
  ASSERT_TRUE(SpinUntil([&] { return !lrclib.Pending() && !real.browser.Busy(); }));
  EXPECT_EQ(Targets(LrclibRequests(web)),
            (QStringList{u"/api/get?artist_name=Earth%20-%20Wind&track_name=Fire"_s,
                         u"/api/search?track_name=Fire&artist_name=Earth%20-%20Wind"_s}));

  // The same key typed in the dialog once the player has stopped names no artist apart.
  real.mpris.players.clear();
  // This poll finds no player, which makes the lookup let go of the artist and title it had from
  // the last one. The typed key is then all there is to split.
  PollPlayer(state, services);
  ASSERT_EQ(StartLookup(state, services, u"Earth - Wind - Fire"_s, true), LookupOutcome::SearchSent);
  ASSERT_TRUE(SpinUntil([&] { return !lrclib.Pending() && !real.browser.Busy(); }));
  // The first two requests belong to the lookup above, so index 2 is the one for the typed key.
  // value() gives an empty string when there is no third request, and the comparison then fails
  // without reading past the end.
  EXPECT_EQ(Targets(LrclibRequests(web)).value(2),
            u"/api/get?artist_name=Earth&track_name=Wind%20-%20Fire"_s);
}

TEST_F(LrclibRoadTest, FoundOnlyBySearchTakesTheResultNamingArtistAndTitle) {
  LookUp(kSearchOnly);

  ASSERT_EQ(ends, QList{LrclibEnd::Shown});
  ExpectShownFromLrclib(kSearchOnly,
                        u"Sing the saltwater hymn\r\nLow and slow across the bay\r\n"
                        "Let the orchard keep its secrets\r\nTill the blossoms blow away"_s,
                        u"Pale Orchard - Saltwater Hymn"_s);
  // The search goes out after the exact request has missed. It names the title before the artist,
  // the other way round from the first.
  EXPECT_EQ(Targets(LrclibRequests(web)),
            (QStringList{u"/api/get?artist_name=pale%20orchard&track_name=saltwater%20hymn"_s,
                         u"/api/search?track_name=saltwater%20hymn&artist_name=pale%20orchard"_s}));
}

TEST_F(LrclibRoadTest, NearMissesAreRefusedAndTheWebSearchFindsTheLyrics) {
  LookUp(kNearMiss);

  ASSERT_EQ(ends, QList{LrclibEnd::WebSearchSent});
  EXPECT_EQ(answers[0].outcome, Outcome::NotFound);
  // Both requests were made before the song was given up as not found; a near miss in the search
  // results does not count as a hit.
  EXPECT_EQ(LrclibRequests(web).size(), 2);
  EXPECT_EQ(state.extractionStatus, ExtractionStatus::Found);
  EXPECT_TRUE(state.lyricsView.text.startsWith(u"Write it in the winter ledger,"_s))
      << state.lyricsView.text.toStdString();
  EXPECT_EQ(state.triedSiteKey, u"lyricsondemand"_s);
  EXPECT_EQ(StoredFile(kNearMiss, u".mll"_s), state.lyricsView.text + u"\r\n"_s);
  // No song is marked as LRCLIB's when the lyrics shown came from a web page.
  EXPECT_TRUE(state.lrclibSongKey.isEmpty());
}

// The web search that follows LRCLIB's refusal must not record the song itself.
TEST_F(LrclibRoadTest, ASearchFromTheDialogRecordsThePlayersSongOnce) {
  // The song on display and the song the player is at are set apart, so the check after the start
  // shows which one a dialog search records: the player's.
  state.currentSongKey = u"previous - song"_s;
  state.lastPlayerSong = u"playing - song"_s;
  ASSERT_EQ(StartLookup(state, services, kNearMiss, true), LookupOutcome::SearchSent);
  EXPECT_EQ(state.playerSongAtSearch, u"playing - song"_s);
  ASSERT_TRUE(SpinUntil([&] { return !lrclib.Pending() && !real.browser.Busy(); }));
  EXPECT_EQ(ends, QList{LrclibEnd::WebSearchSent});
  EXPECT_EQ(state.extractionStatus, ExtractionStatus::Found);
  // Checked again after the web search, which runs for the same lookup and must leave the recorded
  // song as it was.
  EXPECT_EQ(state.playerSongAtSearch, u"playing - song"_s);
}

TEST_F(LrclibRoadTest, InstrumentalIsShownAndStoredSoItIsNotLookedUpAgain) {
  LookUp(kInstrumental);
  ASSERT_EQ(ends, QList{LrclibEnd::Shown});
  ExpectShownFromLrclib(kInstrumental, u"[Instrumental]"_s, u"Ostrel Quartet - Hollow Stairs"_s);

  // Moves to another song first, so that the next lookup is a return to the instrumental one.
  state.currentSongKey = u"some - other song"_s;
  EXPECT_EQ(StartLookup(state, services, kInstrumental, false), LookupOutcome::FromStore);
  // Text from the store keeps the CR LF that ends the file, while the same lyrics straight from
  // LRCLIB were shown without it.
  EXPECT_EQ(state.lyricsView.text, u"[Instrumental]\r\n"_s);
  EXPECT_FALSE(lrclib.Pending());
  EXPECT_EQ(LrclibRequests(web).size(), 1);
}

TEST_F(LrclibRoadTest, SyncedLyricsAreStoredBesideTheLyricsFile) {
  LookUp(kSynced);

  ASSERT_EQ(ends, QList{LrclibEnd::ShownAndSynced});
  ExpectShownFromLrclib(kSynced,
                        u"The tidal clock is turning\r\nSalt upon the café stair\r\n"
                        "We read the moon like paper\r\nAnd the paper isn't there"_s,
                        u"Marrow Bay - Tidal Clock"_s);
  // Read as bytes and not through StoredFile, so that the encoding is checked too: the accented
  // letter has to be the two UTF-8 bytes c3 a9. The last time stamp has no words after it and is
  // still kept.
  QFile lrc(LyricsStore::DefaultLyricsFolder() + u"/Marrow Bay - Tidal Clock.lrc"_s);
  ASSERT_TRUE(lrc.open(QIODevice::ReadOnly));
  EXPECT_EQ(
      lrc.readAll(),
      "[00:12.40] The tidal clock is turning\r\n[00:17.85] Salt upon the caf\xc3\xa9 stair\r\n"
      "[00:23.10] We read the moon like paper\r\n[00:28.64] And the paper isn't there\r\n[00:34.00] \r\n");
}

// JSON escapes put terminal commands into the lyrics: a terminal that shows the
// file would be retitled and cleared.
TEST_F(LrclibRoadTest, ControlCharactersOfTheAnswerAreNeitherShownNorStored) {
  LookUp(kEscapes);

  ASSERT_EQ(ends, QList{LrclibEnd::ShownAndSynced});
  // The control characters themselves are taken out and the printable rest of each sequence stays,
  // so ESC ]0;TITLE BEL leaves "]0;TITLE" in front of the verse. That is harmless text to a
  // terminal.
  ExpectShownFromLrclib(kEscapes,
                        u"]0;TITLERetitled at the start\r\n[2J[HCleared the screen\r\n31mRed and deleted"_s,
                        u"Signal Flare - Escape Sequence"_s);
  EXPECT_EQ(StoredFile(kEscapes, u".lrc"_s),
            u"[00:01.00] ]0;TITLERetitled at the start\r\n[00:04.00] 31mRed and deleted\r\n"_s);
}

TEST_F(LrclibRoadTest, ASyncedFileThatCannotBeWrittenIsReportedAndTheLyricsStayShownAndStored) {
  // A folder that already has the name of the synced file makes opening it for writing fail, while
  // the lyrics file beside it can still be written.
  ASSERT_TRUE(QDir(real.store.Folder()).mkdir(u"Marrow Bay - Tidal Clock.lrc"_s));
  LookUp(kSynced);

  // Shown, not ShownAndSynced: the end tells whether the synced file was really stored, not
  // whether the answer held one.
  ASSERT_EQ(ends, QList{LrclibEnd::Shown});
  EXPECT_EQ(real.messages.shown, QStringList{u"Path/File access error75ww"_s});
  EXPECT_EQ(state.extractionStatus, ExtractionStatus::Found);
  EXPECT_EQ(state.lyricsView.pointer, PointerShape::Default);
  EXPECT_EQ(StoredFile(kSynced, u".mll"_s), state.lyricsView.text + u"\r\n"_s);
}

TEST_F(LrclibRoadTest, EachFailureSendsTheWebSearchWithinItsTimeOut) {
  struct Case {
    QString songKey;
    Outcome outcome;
  };
  const Case cases[] = {
      {u"nobody here - no such song"_s, Outcome::NotFound},      // 404, then an empty search
      {u"static harbor - busy signal"_s, Outcome::Failed},       // 503 with Retry-After
      {u"static harbor - dead air"_s, Outcome::Failed},          // headers, then nothing
      {u"static harbor - broken record"_s, Outcome::NotFound},   // malformed JSON from /get
      {u"static harbor - scratched disc"_s, Outcome::NotFound},  // malformed JSON from /search
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.songKey.toStdString());
    // The cases share one fixture and its lists keep growing, so each case counts from where the
    // last one stopped.
    const qsizetype before = answers.size();
    // The bound checked below is 2 s for one time-out and 2 s for everything else, 4000 ms in all.
    // Two stalled requests in a row would use that up, so a stalled request must not be followed
    // by a second one to LRCLIB.
    QElapsedTimer clock;
    clock.start();
    LookUp(c.songKey);
    // A failed assertion inside LookUp ends the helper but not this test, so the count is checked
    // here before last() is used on the lists.
    ASSERT_EQ(answers.size(), before + 1);
    EXPECT_EQ(answers.last().outcome, c.outcome) << answers.last().reason.toStdString();
    EXPECT_EQ(ends.last(), LrclibEnd::WebSearchSent);
    // One request's whole time-out at most (the stall), and the web search's answer.
    EXPECT_LT(clock.elapsed(), (TestLimits().totalTimeout + 2s).count());
    // No results page is served for these songs: the web search ends at once.
    EXPECT_EQ(state.lyricsView.text, u"No search results on "_s + c.songKey);
    // A failure leaves no file, so the song can be looked up again later.
    EXPECT_EQ(StoredFile(c.songKey, u".mll"_s), u"(not stored)"_s);
  }
}

TEST_F(LrclibRoadTest, AnAnswerForASongNoLongerLookedUpChangesNothing) {
  // Another song from the store while the slow answer is on its way.
  ASSERT_FALSE(real.store.Save(u"stored - song"_s, u"stored lyrics"_s));
  // The outcome says the request has gone out. The next lookup starts without waiting, which
  // leaves this one's answer on its way.
  ASSERT_EQ(StartLookup(state, services, kSlow, false), LookupOutcome::SearchSent);
  ASSERT_EQ(StartLookup(state, services, u"stored - song"_s, false), LookupOutcome::FromStore);
  SpinFor(1500ms);
  // The handler was not even called, so the source itself let go of the old request when the
  // stored song took over.
  EXPECT_TRUE(ends.isEmpty());
  EXPECT_EQ(state.lyricsView.text, u"stored lyrics\r\n"_s);
  EXPECT_EQ(state.currentSongKey, u"stored - song"_s);

  // Another song found by LRCLIB while the slow answer is on its way.
  ASSERT_EQ(StartLookup(state, services, kSlow, false), LookupOutcome::SearchSent);
  LookUp(kPlain);
  SpinFor(1000ms);
  EXPECT_EQ(ends, QList{LrclibEnd::Shown});
  EXPECT_EQ(state.lyricsView.text, kPlainText);
  EXPECT_EQ(StoredFile(kSlow, u".mll"_s), u"(not stored)"_s);

  // Even an answer that did get through is dropped when it names another song.
  const MainState before = state;
  // Made by hand and given straight to the handler, because the source drops such an answer before
  // it gets there. This tests the handler's own check of the song key.
  LrclibAnswer late{kSlow, Outcome::Found, {}, {}, {}};
  late.track.plainLyrics = u"The late train's lyrics"_s;
  // Pending again, as if an answer were awaited, so that the song's name is what has the answer
  // ignored and not a lookup that is already over.
  state.extractionStatus = ExtractionStatus::Pending;
  EXPECT_EQ(OnLrclibAnswer(state, services, late), LrclibEnd::Ignored);
  EXPECT_EQ(state.lyricsView.text, before.lyricsView.text);
  EXPECT_EQ(state.caption, before.caption);
  EXPECT_FALSE(real.browser.Busy());
}

TEST_F(LrclibRoadTest, OnlineModeOffSendsNothing) {
  state.onlineModeItem.checked = false;
  EXPECT_EQ(StartLookup(state, services, kPlain, false), LookupOutcome::NothingDone);
  EXPECT_FALSE(lrclib.Pending());
  EXPECT_FALSE(real.browser.Busy());
  // Lets the event loop run for a while, so that a request put off until later would have reached
  // the server before the list is read.
  SpinFor(300ms);
  EXPECT_TRUE(LrclibRequests(web).isEmpty());
  EXPECT_EQ(real.browser.LocationURL(), u"http:///"_s);
}

TEST_F(LrclibRoadTest, UseLrclibOffGoesStraightToTheWebSearch) {
  state.useLrclibItem.checked = false;
  ASSERT_EQ(StartLookup(state, services, kNearMiss, false), LookupOutcome::SearchSent);
  EXPECT_FALSE(lrclib.Pending());
  EXPECT_TRUE(real.browser.Busy());
  ASSERT_TRUE(SpinUntil([&] { return !real.browser.Busy(); }));
  EXPECT_TRUE(state.lyricsView.text.startsWith(u"Write it in the winter ledger,"_s))
      << state.lyricsView.text.toStdString();
  EXPECT_TRUE(LrclibRequests(web).isEmpty());
  EXPECT_TRUE(ends.isEmpty());
}

TEST(CliLrclibLookup, SaysWhichSourceAnsweredAndWhetherSyncedLyricsWereStored) {
  FixtureWeb web;
  ScopedProxy proxy{web.ProxyUrl()};
  // The folders and settings are set through the environment and the settings file, which the
  // command line tool reads for itself; no objects are shared with it.
  UserFolders folders{web};
  struct Case {
    QString songKey;
    QStringList options;
    QString outcome;
    QString answered;
    bool syncedStored;
  };
  // The order matters, since the cases share one store: the offline one is answered from the file
  // the case before it saved. Its last value is false although the synced file exists by then,
  // because that tells what this run stored.
  const Case cases[] = {
      {kSynced, {}, u"found"_s, u"lrclib"_s, true},
      {kSynced, {u"--offline"_s}, u"stored"_s, u"store"_s, false},
      {kPlain, {}, u"found"_s, u"lrclib"_s, false},
      {kNearMiss, {}, u"found"_s, u"web"_s, false},
      {u"static harbor - busy signal"_s, {}, u"no-results"_s, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.songKey.toStdString());
    const CliLookupRun run = RunCliLookup(QStringList{c.songKey, u"--json"_s} + c.options);
    EXPECT_EQ(run.json[u"outcome"_s].toString(), c.outcome);
    // toString() gives an empty string for a field that is null or absent, which matches the empty
    // source of the case where nobody answered.
    EXPECT_EQ(run.json[u"answered"_s].toString(), c.answered);
    EXPECT_EQ(run.json[u"synced_stored"_s].toBool(), c.syncedStored);
  }
  EXPECT_NE(StoredFile(kSynced, u".lrc"_s), u"(not stored)"_s);

  // Saved where the next run of the tool will read it, so the switch takes effect without an
  // option on its command line.
  SettingsStore().SaveSetting(u"UseLrclib"_s, u"False"_s);
  // The cases above have already asked LRCLIB, so the check is that this number stays the same,
  // not that it is zero. The song that follows has not been stored, so the run has to search for
  // it.
  const qsizetype asked = LrclibRequests(web).size();
  const CliLookupRun web_only = RunCliLookup({u"marrow bay - another tide"_s, u"--json"_s});
  EXPECT_EQ(web_only.json[u"outcome"_s].toString(), u"no-results"_s);
  EXPECT_EQ(LrclibRequests(web).size(), asked);
}

}  // namespace
