// The search dialog's handlers and its openers, on the main window's state
// with a real lyrics store in a temporary folder and a recording browser.
#include "app/SearchDialogHandlers.h"
#include "app/SearchDialogOpener.h"

#include "support/Doubles.h"

#include <gtest/gtest.h>

namespace {

// Polling starts enabled and online mode off, so unless a test changes this, a search can only be
// answered from the store and a stopped poll is visible.
class SearchDialogTest : public ::testing::Test {
protected:
  TestServices t;
  MainState state;
  SearchForm form;
  FormPlacement dialog{0, 0, 3585, 1575};
  const FormPlacement mainWindow{1000, 2000, 9180, 10020};

  void SetUp() override {
    state.pollTimer.enabled = true;
    state.onlineModeItem.checked = false;
  }

  // A Save result that tests true counts as a failure. ASSERT_FALSE then leaves this helper only;
  // the calling test is marked failed but runs on.
  void Store(const QString& songKey, const QString& lyrics) { ASSERT_FALSE(t.store.Save(songKey, lyrics)); }

  // Opening comes before focusing, as in the real dialog: the selection covers the text that
  // opening has proposed.
  void Load() {
    OnSearchDialogOpened(form, state, dialog, mainWindow);
    OnSearchTextFocused(form);
  }
};

TEST_F(SearchDialogTest, LoadStopsThePollCentresTheDialogAndProposesTheCurrentSong) {
  state.currentSongKey = QStringLiteral("metallica - one");
  Load();
  EXPECT_TRUE(form.pollWasEnabled);
  EXPECT_FALSE(state.pollTimer.enabled);
  // Left is 1000 + 5595 / 2 = 3797.5 and Top is 2000 + 8445 / 2 = 6222.5. Both are exact in single
  // precision, so plain equality holds.
  EXPECT_EQ(dialog.Left, 1000 + (9180 - 3585) / 2.0f);
  EXPECT_EQ(dialog.Top, 2000 + (10020 - 1575) / 2.0f);
  EXPECT_EQ(form.searchText, QStringLiteral("metallica - one"));
  EXPECT_EQ(form.selectionStart, 0);
  // All 15 characters of the proposed key are selected, so that typing replaces it.
  EXPECT_EQ(form.selectionLength, 15);
}

TEST_F(SearchDialogTest, WithoutACurrentSongTheBoxIsEmptyAndSearchDoesNothing) {
  Load();
  EXPECT_EQ(form.searchText, QString());
  EXPECT_EQ(form.selectionLength, 0);
  // With online mode on, a search for any real key could navigate, so the empty box alone must be
  // what stops this one.
  state.onlineModeItem.checked = true;
  OnSearchClicked(form, state, t.services);
  EXPECT_FALSE(form.closing);
  // The dialog is still open, so the poll stays stopped.
  EXPECT_FALSE(state.pollTimer.enabled);
  EXPECT_TRUE(t.browser.navigated.isEmpty());
  EXPECT_EQ(state.caption, QStringLiteral("Cantavo"));
}

TEST_F(SearchDialogTest, AStoredSongIsShownWithTheDialogCaptionAndTheDialogCloses) {
  Store(QStringLiteral("ac/dc - back in black"), QStringLiteral("Back in black\r\nI hit the sack"));
  state.currentSongKey = QStringLiteral("previous - song");
  // Differs from both the previous key and the searched one, so that the check of
  // playerSongAtSearch shows which of the three was copied.
  state.lastPlayerSong = QStringLiteral("playing - song");
  Load();
  form.searchText = QStringLiteral("ac/dc - back in black");
  OnSearchClicked(form, state, t.services);
  EXPECT_TRUE(form.closing);
  EXPECT_TRUE(state.pollTimer.enabled);
  // The stored text has no final line break; the view shows it with one added.
  EXPECT_EQ(state.lyricsView.text, QStringLiteral("Back in black\r\nI hit the sack\r\n"));
  // Capitals follow spaces only: the "d" after the slash stays small.
  EXPECT_EQ(state.caption, QStringLiteral("Cantavo: Ac/dc - Back In Black"));
  EXPECT_EQ(state.currentSongKey, QStringLiteral("ac/dc - back in black"));
  EXPECT_EQ(state.playerSongAtSearch, QStringLiteral("playing - song"));
}

TEST_F(SearchDialogTest, ASearchSentOnlineClosesTheDialog) {
  state.onlineModeItem.checked = true;
  Load();
  form.searchText = QStringLiteral("metallica - one");
  OnSearchClicked(form, state, t.services);
  EXPECT_TRUE(form.closing);
  EXPECT_TRUE(state.pollTimer.enabled);
  ASSERT_EQ(t.browser.navigated.size(), 1);
  // The " - " between artist and title is left out of the query, and "lyrics" is added. Checking
  // only the end keeps the test independent of the search host.
  EXPECT_TRUE(t.browser.navigated[0].endsWith(QStringLiteral("metallica%20one%20lyrics")));
  // The key changes as soon as the search is sent, before any page has been reported.
  EXPECT_EQ(state.currentSongKey, QStringLiteral("metallica - one"));
}

TEST_F(SearchDialogTest, OfflineWithNothingStoredTheDialogStaysOpenAndNothingChanges) {
  // Non-empty values, so that a failed search that cleared or replaced one of them would be
  // noticed.
  state.currentSongKey = QStringLiteral("previous - song");
  state.lyricsView.text = QStringLiteral("previous lyrics\r\n");
  state.caption = QStringLiteral("Previous - Song");
  Load();
  form.searchText = QStringLiteral("unknown - song");
  OnSearchClicked(form, state, t.services);
  EXPECT_FALSE(form.closing);
  EXPECT_FALSE(state.pollTimer.enabled);
  EXPECT_EQ(state.currentSongKey, QStringLiteral("previous - song"));
  EXPECT_EQ(state.lyricsView.text, QStringLiteral("previous lyrics\r\n"));
  EXPECT_EQ(state.caption, QStringLiteral("Previous - Song"));
  EXPECT_EQ(state.playerSongAtSearch, QString());
  EXPECT_TRUE(t.browser.navigated.isEmpty());
  EXPECT_TRUE(t.messages.shown.isEmpty());

  // The user corrects the key and tries again in the same dialog.
  Store(QStringLiteral("known - song"), QStringLiteral("Words"));
  // The same form is used again without Load, so the failed search must have left it ready for
  // another try, including the remembered poll state.
  form.searchText = QStringLiteral("known - song");
  OnSearchClicked(form, state, t.services);
  EXPECT_TRUE(form.closing);
  EXPECT_TRUE(state.pollTimer.enabled);
}

// Every way out puts the poll back as it was when the dialog opened.
enum class WayOut { Search, Cancel, Frame };

// Each way out is combined with the poll on and off before opening, 3 x 2 = 6 tests; the off cases
// catch code that simply switches the poll on.
class SearchDialogWayOutTest : public SearchDialogTest,
                               public ::testing::WithParamInterface<std::tuple<WayOut, bool>> {};

TEST_P(SearchDialogWayOutTest, PutsThePollBackAsItWas) {
  const auto [way, detecting] = GetParam();
  // Has to come before Load, which remembers this value and stops the poll.
  state.pollTimer.enabled = detecting;
  Store(QStringLiteral("known - song"), QStringLiteral("Words"));
  Load();
  form.searchText = QStringLiteral("known - song");
  switch (way) {
    case WayOut::Search:
      OnSearchClicked(form, state, t.services);
      break;
    case WayOut::Cancel:
      OnCancelClicked(form, state);
      break;
    // Nothing is clicked here, so the closing handler alone has to restore the poll.
    case WayOut::Frame:
      break;
  }
  // Called on every way out. After Search, which has restored the poll itself, this second call
  // must leave the poll as it is.
  OnSearchDialogClosing(form, state);
  EXPECT_TRUE(form.closing);
  EXPECT_EQ(state.pollTimer.enabled, detecting);
  // Only Search looks the song up.
  EXPECT_EQ(state.currentSongKey, way == WayOut::Search ? QStringLiteral("known - song") : QString());
}

std::string WayOutName(const ::testing::TestParamInfo<std::tuple<WayOut, bool>>& info) {
  // Indexed by the enum's value, so the order must follow WayOut. A resulting name is
  // "FrameNotDetecting".
  static const char* const ways[] = {"Search", "Cancel", "Frame"};
  return std::string(ways[int(std::get<0>(info.param))]) +
         (std::get<1>(info.param) ? "Detecting" : "NotDetecting");
}

INSTANTIATE_TEST_SUITE_P(WaysOut,
                         SearchDialogWayOutTest,
                         ::testing::Combine(::testing::Values(WayOut::Search, WayOut::Cancel, WayOut::Frame),
                                            ::testing::Bool()),
                         WayOutName);

// Keeps both steps in one list, because their order matters: the topmost band has to be left
// before the modal dialog is shown, as the call that shows it is the last step.
class RecordingDialogWindow : public SearchDialogWindow {
public:
  void LeaveTopmostBand() override { steps.append(QStringLiteral("leave topmost")); }
  void ShowSearchDialogModal() override { steps.append(QStringLiteral("dialog")); }
  QStringList steps;
};

struct OpenerCase {
  const char* name;
  std::optional<QString> onTop;  // nullopt: never written
  QStringList steps;
  friend void PrintTo(const OpenerCase& c, std::ostream* os) { *os << c.name; }
};

class SearchDialogOpenerTest : public ::testing::TestWithParam<OpenerCase> {};

TEST_P(SearchDialogOpenerTest, LeavesTheTopmostBandOnlyForTheExactTextTrue) {
  TestServices t;
  // For nullopt the setting is not written at all, which tests a missing entry rather than a
  // stored text.
  if (GetParam().onTop) t.settings.SaveSetting(QStringLiteral("OnTop"), *GetParam().onTop);
  RecordingDialogWindow window;
  RunSearchDialogOpener(t.services, window);
  EXPECT_EQ(window.steps, GetParam().steps);
  // Opening the dialog must leave the stored choice as it was: "True" stays even though the window
  // left the topmost band, and a missing entry still reads as empty.
  EXPECT_EQ(t.settings.GetSetting(QStringLiteral("OnTop")), GetParam().onTop.value_or(QString()));
}

INSTANTIATE_TEST_SUITE_P(
    OnTopTexts,
    SearchDialogOpenerTest,
    ::testing::Values(OpenerCase{"True", QStringLiteral("True"), {"leave topmost", "dialog"}},
                      OpenerCase{"False", QStringLiteral("False"), {"dialog"}},
                      OpenerCase{"LowerCase", QStringLiteral("true"), {"dialog"}},
                      OpenerCase{"Number", QStringLiteral("1"), {"dialog"}},
                      OpenerCase{"Missing", std::nullopt, {"dialog"}}),
    [](const ::testing::TestParamInfo<OpenerCase>& info) { return std::string(info.param.name); });

}  // namespace
