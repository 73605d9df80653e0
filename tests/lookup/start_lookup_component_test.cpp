/*
 * Looks song keys up through StartLookup on test services and checks both the outcome returned and
 * the window state left behind. The outcome tests start from a window that shows another song,
 * copy that state, edit in the copy just what the outcome may change, and compare the two after
 * the call. The cases fix an order of sources: a stored file first, then the lyrics the player
 * publishes, then a web search if online mode is checked. The other tests fix how a key becomes a
 * search address or a file name, and how a read error is shown.
 */
#include "lookup/StartLookup.h"

#include "support/Doubles.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {
// The default host is asked over https, as a browser asks it.
const QString kDefaultPrefix = QStringLiteral("https://www.google.com/pda?hl=en&num=20&q=allintitle:");

// The state of a window that already shows one song, with a finished walk.
MainState ShowingAnotherSong() {
  // These values differ from what a lookup of the tests' keys would write, so a field written or
  // cleared by mistake shows up in the comparison.
  MainState state;
  state.lyricsView.text = QStringLiteral("previous lyrics\r\n");
  state.extractionStatus = ExtractionStatus::Found;
  state.currentSongKey = QStringLiteral("previous - song");
  state.caption = QStringLiteral("Previous - Song");
  // The song shown, the song at the last search and the song playing all differ, which lets a test
  // tell which of them was copied.
  state.playerSongAtSearch = QStringLiteral("older - song");
  state.lastPlayerSong = QStringLiteral("playing - song");
  state.resultLinks.entries = {QStringLiteral("http://www.example.com/a.html")};
  state.resultLinks.selected = 0;
  state.nextResultItem.enabled = true;
  state.saveLyricsItem.enabled = true;
  state.onlineModeItem.checked = true;
  return state;
}

// Only the fields listed here are compared, so one added to MainState has to be added here before
// the outcome tests notice a change to it. The checks do not stop at the first difference, so one
// run shows them all.
void ExpectSameState(const MainState& actual, const MainState& expected) {
  EXPECT_EQ(actual.lyricsView.text, expected.lyricsView.text);
  EXPECT_EQ(actual.lyricsView.pointer, expected.lyricsView.pointer);
  EXPECT_EQ(actual.extractionStatus, expected.extractionStatus);
  EXPECT_EQ(actual.currentSongKey, expected.currentSongKey);
  EXPECT_EQ(actual.caption, expected.caption);
  EXPECT_EQ(actual.playerSongAtSearch, expected.playerSongAtSearch);
  EXPECT_EQ(actual.resultLinks.entries, expected.resultLinks.entries);
  EXPECT_EQ(actual.resultLinks.selected, expected.resultLinks.selected);
  EXPECT_EQ(actual.nextResultItem.enabled, expected.nextResultItem.enabled);
  EXPECT_EQ(actual.saveLyricsItem.enabled, expected.saveLyricsItem.enabled);
}

class StartLookupTest : public ::testing::Test {
protected:
  TestServices t;

  // Writes the bytes as they are, without line end conversion. The file closes when the helper
  // returns, so a lookup after it reads the whole content. A failed assertion leaves this helper
  // but not the test that called it.
  void Store(const QString& fileName, const QByteArray& bytes) {
    QFile file(t.lyricsFolder + QLatin1Char('/') + fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
};

// One row of the table: what is stored, whether online mode is on, who asks, and the outcome these
// lead to. The defaulted field stands last so that rows without player lyrics can omit it.
struct OutcomeCase {
  const char* name;
  bool stored;
  bool online;
  bool fromDialog;
  LookupOutcome outcome;
  bool playerLyrics = false;  // the MPRIS player plays the key's song and publishes its lyrics
};

class StartLookupOutcomeTest : public StartLookupTest, public ::testing::WithParamInterface<OutcomeCase> {};

// The key is typed in other letters than the stored file's name.
TEST_P(StartLookupOutcomeTest, ChangesExactlyWhatEachCallerAndOutcomeChange) {
  const OutcomeCase& c = GetParam();
  if (c.stored) Store(QStringLiteral("metallica - one.mll"), "Stored\r\nlyrics\r\n");
  MainState state = ShowingAnotherSong();
  state.onlineModeItem.checked = c.online;
  const QString key = QStringLiteral("Metallica - one");
  // The track carries the same key as the lookup, so its lyrics count as this song's. They use
  // bare newlines to show the conversion checked below.
  if (c.playerLyrics) state.playingTrack = {key, {}, 0, {}, {}, {}, QStringLiteral("Player\nlyrics\n")};

  // Copied only after the case's inputs are set, so those do not count as changes.
  MainState expected = state;
  switch (c.outcome) {
    case LookupOutcome::FromStore:
      expected.lyricsView.text = QStringLiteral("Stored\r\nlyrics\r\n");
      // The caption capitalises each word, so "Metallica - one" shows as "Metallica - One". A
      // stored song asked for from the dialog also gets the "Cantavo: " prefix, which the player's
      // lyrics do not get.
      expected.caption =
          c.fromDialog ? QStringLiteral("Cantavo: Metallica - One") : QStringLiteral("Metallica - One");
      expected.currentSongKey = key;
      break;
    case LookupOutcome::FromMusic:
      // "Player\nlyrics\n" is shown with CRLF between the lines and without the final line end,
      // while the stored file checked below keeps one.
      expected.lyricsView.text = QStringLiteral("Player\r\nlyrics");
      expected.caption = QStringLiteral("Metallica - One");
      expected.currentSongKey = key;
      break;
    case LookupOutcome::SearchSent:
      // The old lyrics and caption stay in place while the search is out; only the status, the key
      // and the pointer tell of it.
      expected.extractionStatus = ExtractionStatus::Pending;
      expected.currentSongKey = key;
      expected.lyricsView.pointer = PointerShape::Wait;
      break;
    case LookupOutcome::NothingDone:
      break;
  }
  if (c.fromDialog && c.outcome != LookupOutcome::NothingDone)
    expected.playerSongAtSearch = QStringLiteral("playing - song");  // the player's, not the one shown

  EXPECT_EQ(StartLookup(state, t.services, key, c.fromDialog), c.outcome);
  ExpectSameState(state, expected);
  const QStringList navigated = c.outcome == LookupOutcome::SearchSent
                                    ? QStringList{kDefaultPrefix + QStringLiteral("Metallica%20one%20lyrics")}
                                    : QStringList{};
  EXPECT_EQ(t.browser.navigated, navigated);
  EXPECT_TRUE(t.messages.shown.isEmpty());
  if (c.outcome == LookupOutcome::FromMusic) {
    // The new file takes the key's spelling, not the caption's.
    QFile stored(t.lyricsFolder + QStringLiteral("/Metallica - one.mll"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), "Player\r\nlyrics\r\n");
  }
}

// StoredBeforeThePlayers has both sources and the store wins; ThePlayersOffline shows that the
// player's lyrics need no online mode. The names become parts of test names, so they must be
// unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    BothCallers,
    StartLookupOutcomeTest,
    ::testing::Values(OutcomeCase{"StoredFromPoll", true, true, false, LookupOutcome::FromStore},
                      OutcomeCase{"StoredFromDialog", true, true, true, LookupOutcome::FromStore},
                      OutcomeCase{"StoredOffline", true, false, false, LookupOutcome::FromStore},
                      OutcomeCase{"SearchFromPoll", false, true, false, LookupOutcome::SearchSent},
                      OutcomeCase{"SearchFromDialog", false, true, true, LookupOutcome::SearchSent},
                      OutcomeCase{"OfflineFromPoll", false, false, false, LookupOutcome::NothingDone},
                      OutcomeCase{"OfflineFromDialog", false, false, true, LookupOutcome::NothingDone},
                      OutcomeCase{"StoredBeforeThePlayers", true, true, false, LookupOutcome::FromStore,
                                  true},
                      OutcomeCase{"ThePlayersOffline", false, false, false, LookupOutcome::FromMusic, true},
                      OutcomeCase{"ThePlayersFromDialog", false, true, true, LookupOutcome::FromMusic, true}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

struct SearchCase {
  const char16_t* key;
  const char16_t* searchText;
  const char* encoded;  // the search text as it ends the request address
};

class SearchAddressTest : public StartLookupTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchAddressTest, SearchTextLosesEverySpaceHyphenAndTravelsWhole) {
  const QString key = QString::fromUtf16(GetParam().key);
  EXPECT_EQ(SearchText(key), QString::fromUtf16(GetParam().searchText));

  MainState state = ShowingAnotherSong();
  // Nothing is stored under these keys and online mode is checked, so each lookup must get as far
  // as the search.
  ASSERT_EQ(StartLookup(state, t.services, key, false), LookupOutcome::SearchSent);
  EXPECT_EQ(t.browser.navigated, QStringList{kDefaultPrefix + QLatin1String(GetParam().encoded)});
}

// Only a hyphen right after a space goes, together with that space: "AC-DC - Thunder" keeps its
// first hyphen. Characters such as & and # are percent-encoded, as they would otherwise end the
// query value early, and "ö" travels as its UTF-8 bytes C3 B6.
INSTANTIATE_TEST_SUITE_P(
    Table,
    SearchAddressTest,
    ::testing::Values(SearchCase{u"metallica - one", u"metallica one lyrics", "metallica%20one%20lyrics"},
                      SearchCase{u"artist -title", u"artisttitle lyrics", "artisttitle%20lyrics"},
                      SearchCase{u"AC-DC - Thunder", u"AC-DC Thunder lyrics", "AC-DC%20Thunder%20lyrics"},
                      SearchCase{u"AC/DC - Back In Black", u"AC/DC Back In Black lyrics",
                                 "AC%2FDC%20Back%20In%20Black%20lyrics"},
                      // One pass: the " -" that the removal brings together stays.
                      SearchCase{u"a  --b", u"a -b lyrics", "a%20-b%20lyrics"},
                      SearchCase{u"Simon & Garfunkel - The Boxer", u"Simon & Garfunkel The Boxer lyrics",
                                 "Simon%20%26%20Garfunkel%20The%20Boxer%20lyrics"},
                      SearchCase{u"C# - 100% + more", u"C# 100% + more lyrics",
                                 "C%23%20100%25%20%2B%20more%20lyrics"},
                      SearchCase{u"Björk - Jóga", u"Björk Jóga lyrics", "Bj%C3%B6rk%20J%C3%B3ga%20lyrics"}));

// A slash cannot be part of a file name, so "ac/dc" finds the file "AC_DC" in spite of the case.
// The caption is built from the key and keeps the slash; "dc" stays small because no space comes
// before it.
TEST_F(StartLookupTest, SlashedKeyIsLookedUpUnderUnderscores) {
  Store(QStringLiteral("AC_DC - Back In Black.mll"), "Back in black\r\n");
  MainState state = ShowingAnotherSong();
  EXPECT_EQ(StartLookup(state, t.services, QStringLiteral("ac/dc - back in black"), false),
            LookupOutcome::FromStore);
  EXPECT_EQ(state.lyricsView.text, QStringLiteral("Back in black\r\n"));
  EXPECT_EQ(state.caption, QStringLiteral("Ac/dc - Back In Black"));
}

TEST_F(StartLookupTest, SearchHostComesFromTheSettings) {
  EXPECT_EQ(SearchUrlPrefix(t.services), kDefaultPrefix);
  // The setting is read at each call, so a new host applies to the next address.
  t.settings.SaveSetting(QStringLiteral("SearchHost"), QStringLiteral("127.0.0.1:8080"));
  EXPECT_EQ(SearchUrlPrefix(t.services),
            QStringLiteral("http://127.0.0.1:8080/pda?hl=en&num=20&q=allintitle:"));
  // A configured host keeps http, even when it names the default host.
  t.settings.SaveSetting(QStringLiteral("SearchHost"), QStringLiteral("www.google.com"));
  EXPECT_EQ(SearchUrlPrefix(t.services),
            QStringLiteral("http://www.google.com/pda?hl=en&num=20&q=allintitle:"));
}

#ifdef Q_OS_LINUX
// A stored file that cannot be read: reading the start of the process's own
// memory fails, for root as well.
TEST_F(StartLookupTest, UnreadableStoredFileIsReportedInTheViewAndNothingElseChanges) {
  const QString path = t.lyricsFolder + QStringLiteral("/Broken - Song.mll");
  // The link gives the lookup a file that exists under the key's name, so the failure comes from
  // reading it and not from a missing file.
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path));
  for (const bool fromDialog : {false, true}) {
    MainState state = ShowingAnotherSong();
    MainState expected = state;
    EXPECT_EQ(StartLookup(state, t.services, QStringLiteral("Broken - Song"), fromDialog),
              LookupOutcome::NothingDone);
    EXPECT_TRUE(
        state.lyricsView.text.startsWith(QStringLiteral("Could not read ") + path + QStringLiteral(": ")))
        << state.lyricsView.text.toStdString();
    EXPECT_GT(state.lyricsView.text.size(),
              (QStringLiteral("Could not read ") + path + QStringLiteral(": ")).size());
    // The reason's wording comes from the system, so the actual text is taken over and the
    // comparison covers the other fields.
    expected.lyricsView.text = state.lyricsView.text;
    ExpectSameState(state, expected);
  }
  // Online mode is checked in this state, so an unreadable file must not fall through to a search.
  EXPECT_TRUE(t.browser.navigated.isEmpty());
}
#endif
}  // namespace
