// The search dialog's handlers and its openers, on the main window's state
// with a real lyrics store in a temporary folder and a recording browser.
#include "app/SearchDialogHandlers.h"
#include "app/SearchDialogOpener.h"

#include "support/Doubles.h"

#include <gtest/gtest.h>

namespace {

class SearchDialogTest : public ::testing::Test {
protected:
  TestServices t;
  MainState state;
  sok::Form form;
  FormPlacement dialog{0, 0, 3585, 1575};
  const FormPlacement mainWindow{1000, 2000, 9180, 10020};

  void SetUp() override {
    state.Timer1.Enabled = true;
    state.menuonlinemode.Checked = false;
  }

  void Store(const QString& songKey, const QString& lyrics) {
    ASSERT_TRUE(t.store.WriteLyrics(songKey, lyrics).isEmpty());
  }

  void Load() {
    sok::Form_Load(form, state, dialog, mainWindow);
    sok::txtSearch_GotFocus(form);
  }
};

TEST_F(SearchDialogTest, LoadStopsThePollCentresTheDialogAndProposesTheCurrentSong) {
  state.parsa.Tag = QStringLiteral("metallica - one");
  Load();
  EXPECT_TRUE(form.SavedTimerEnabled);
  EXPECT_FALSE(state.Timer1.Enabled);
  EXPECT_EQ(dialog.Left, 1000 + (9180 - 3585) / 2.0f);
  EXPECT_EQ(dialog.Top, 2000 + (10020 - 1575) / 2.0f);
  EXPECT_EQ(form.txtSearch, QStringLiteral("metallica - one"));
  EXPECT_EQ(form.SelStart, 0);
  EXPECT_EQ(form.SelLength, 15);
}

TEST_F(SearchDialogTest, WithoutACurrentSongTheBoxIsEmptyAndSearchDoesNothing) {
  Load();
  EXPECT_EQ(form.txtSearch, QString());
  EXPECT_EQ(form.SelLength, 0);
  state.menuonlinemode.Checked = true;
  sok::cmdSearch_Click(form, state, t.services);
  EXPECT_FALSE(form.Unloaded);
  EXPECT_FALSE(state.Timer1.Enabled);
  EXPECT_TRUE(t.browser.navigated.isEmpty());
  EXPECT_EQ(state.Caption, QStringLiteral("Cantavo"));
}

TEST_F(SearchDialogTest, AStoredSongIsShownWithTheDialogCaptionAndTheDialogCloses) {
  Store(QStringLiteral("ac/dc - back in black"), QStringLiteral("Back in black\r\nI hit the sack"));
  state.parsa.Tag = QStringLiteral("previous - song");
  Load();
  form.txtSearch = QStringLiteral("ac/dc - back in black");
  sok::cmdSearch_Click(form, state, t.services);
  EXPECT_TRUE(form.Unloaded);
  EXPECT_TRUE(state.Timer1.Enabled);
  EXPECT_EQ(state.kjelde.Text, QStringLiteral("Back in black\r\nI hit the sack\r\n"));
  EXPECT_EQ(state.Caption, QStringLiteral("Cantavo: Ac/dc - Back In Black"));
  EXPECT_EQ(state.parsa.Tag, QStringLiteral("ac/dc - back in black"));
  EXPECT_EQ(state.SongBeforeSearch, QStringLiteral("previous - song"));
}

TEST_F(SearchDialogTest, ASearchSentOnlineClosesTheDialog) {
  state.menuonlinemode.Checked = true;
  Load();
  form.txtSearch = QStringLiteral("metallica - one");
  sok::cmdSearch_Click(form, state, t.services);
  EXPECT_TRUE(form.Unloaded);
  EXPECT_TRUE(state.Timer1.Enabled);
  ASSERT_EQ(t.browser.navigated.size(), 1);
  EXPECT_TRUE(t.browser.navigated[0].endsWith(QStringLiteral("metallica%20one%20lyrics")));
  EXPECT_EQ(state.parsa.Tag, QStringLiteral("metallica - one"));
}

TEST_F(SearchDialogTest, OfflineWithNothingStoredTheDialogStaysOpenAndNothingChanges) {
  state.parsa.Tag = QStringLiteral("previous - song");
  state.kjelde.Text = QStringLiteral("previous lyrics\r\n");
  state.Caption = QStringLiteral("Previous - Song");
  Load();
  form.txtSearch = QStringLiteral("unknown - song");
  sok::cmdSearch_Click(form, state, t.services);
  EXPECT_FALSE(form.Unloaded);
  EXPECT_FALSE(state.Timer1.Enabled);
  EXPECT_EQ(state.parsa.Tag, QStringLiteral("previous - song"));
  EXPECT_EQ(state.kjelde.Text, QStringLiteral("previous lyrics\r\n"));
  EXPECT_EQ(state.Caption, QStringLiteral("Previous - Song"));
  EXPECT_EQ(state.SongBeforeSearch, QString());
  EXPECT_TRUE(t.browser.navigated.isEmpty());
  EXPECT_TRUE(t.messages.shown.isEmpty());

  // The user corrects the key and tries again in the same dialog.
  Store(QStringLiteral("known - song"), QStringLiteral("Words"));
  form.txtSearch = QStringLiteral("known - song");
  sok::cmdSearch_Click(form, state, t.services);
  EXPECT_TRUE(form.Unloaded);
  EXPECT_TRUE(state.Timer1.Enabled);
}

// Every way out puts the poll back as it was when the dialog opened.
enum class WayOut { Search, Cancel, Frame };

class SearchDialogWayOutTest : public SearchDialogTest,
                               public ::testing::WithParamInterface<std::tuple<WayOut, bool>> {};

TEST_P(SearchDialogWayOutTest, PutsThePollBackAsItWas) {
  const auto [way, detecting] = GetParam();
  state.Timer1.Enabled = detecting;
  Store(QStringLiteral("known - song"), QStringLiteral("Words"));
  Load();
  form.txtSearch = QStringLiteral("known - song");
  switch (way) {
    case WayOut::Search:
      sok::cmdSearch_Click(form, state, t.services);
      break;
    case WayOut::Cancel:
      sok::cmdCancle_Click(form, state);
      break;
    case WayOut::Frame:
      break;
  }
  sok::Form_QueryUnload(form, state);
  EXPECT_TRUE(form.Unloaded);
  EXPECT_EQ(state.Timer1.Enabled, detecting);
  // Only Search looks the song up.
  EXPECT_EQ(state.parsa.Tag, way == WayOut::Search ? QStringLiteral("known - song") : QString());
}

std::string WayOutName(const ::testing::TestParamInfo<std::tuple<WayOut, bool>>& info) {
  static const char* const ways[] = {"Search", "Cancel", "Frame"};
  return std::string(ways[int(std::get<0>(info.param))]) +
         (std::get<1>(info.param) ? "Detecting" : "NotDetecting");
}

INSTANTIATE_TEST_SUITE_P(WaysOut,
                         SearchDialogWayOutTest,
                         ::testing::Combine(::testing::Values(WayOut::Search, WayOut::Cancel, WayOut::Frame),
                                            ::testing::Bool()),
                         WayOutName);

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
  if (GetParam().onTop) t.settings.SaveSetting(QStringLiteral("OnTop"), *GetParam().onTop);
  RecordingDialogWindow window;
  RunSearchDialogOpener(t.services, window);
  EXPECT_EQ(window.steps, GetParam().steps);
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
