/*
 * Exercises the option menu's click handlers and the window's event handlers without a real
 * window: a RecordingShell takes its place, and TestServices supplies the settings. The tests call
 * a handler directly and then compare the marks in the state, the stored texts or the calls the
 * shell recorded. Where cases run in a loop, each one gets fresh objects, so that no mark, stored
 * text or recorded call carries over to the next.
 */
#include "app/OptionsMenu.h"
#include "app/WindowEvents.h"

#include "app/RecordingShell.h"
#include "app/StartUp.h"
#include "support/Doubles.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {
using namespace Qt::Literals::StringLiterals;

// Joins the words of all checked rows, so that a second item left checked makes the text longer
// and fails the comparison. Empty when no player is checked.
QString CheckedPlayers(const MainState& state) {
  QStringList checked;
  for (const PlayerRow& row : PlayerRows())
    if ((state.*row.item).checked) checked.append(row.word);
  return checked.join(u',');
}

// Throws for an unknown word, so that a misspelt case fails the test. The returned reference
// outlives the loop and so relies on rows that live on after PlayerRows returns.
const PlayerRow& Row(const char* word) {
  for (const PlayerRow& row : PlayerRows())
    if (row.word == QLatin1StringView(word)) return row;
  throw std::out_of_range(word);
}

TEST(OptionsMenu, PlayerItemsShareOneRule) {
  struct Case {
    const char* before;  // the checked item, "" for none
    const char* clicked;
    const char* after;
    const char* written;  // "Player" afterwards, "" when nothing was written
  };
  // Clicking the item that is checked already keeps its mark and writes nothing: "WMP" then "WMP"
  // expects the mark on WMP but an empty "Player" setting.
  const Case cases[] = {
      {"Winamp", "WMP", "WMP", "WMP"},         {"", "Winamp", "Winamp", "Winamp"},
      {"WMP", "XMPlay", "XMPlay", "XMPlay"},   {"XMPlay", "MPRIS", "MPRIS", "MPRIS"},
      {"MPRIS", "Winamp", "Winamp", "Winamp"}, {"WMP", "WMP", "WMP", ""},
      {"MPRIS", "MPRIS", "MPRIS", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " then " + c.clicked);
    TestServices t;
    MainState state;
    // Marked directly and not by a click, so the settings are still empty and any "Player" text
    // must come from the click under test.
    if (*c.before) (state.*Row(c.before).item).checked = true;
    OnPlayerItemClicked(state, t.settings, Row(c.clicked));
    EXPECT_EQ(CheckedPlayers(state), QString::fromLatin1(c.after));
    EXPECT_EQ(t.settings.GetSetting(u"Player"_s), QString::fromLatin1(c.written));
  }
}

TEST(OptionsMenu, ChosenPlayerComesBackAtTheNextStart) {
  for (const PlayerRow& row : PlayerRows()) {
    TestServices t;
    MainState state;
    OnPlayerItemClicked(state, t.settings, row);
    // The second state shares nothing with the first but the settings, so its mark can only come
    // from the stored word.
    MainState next;
    RestorePlayerChoice(next, t.settings);
    EXPECT_EQ(CheckedPlayers(next), QString(row.word));
  }
}

TEST(OptionsMenu, TogglesFlipTheirMarkAndWriteIt) {
  TestServices t;
  RecordingShell shell;
  MainState state;
  state.detectSongsItem.checked = true;
  // The mark and the poll timer start in step, and each click has to move both.
  state.pollTimer.enabled = true;

  OnDetectSongsClicked(state, t.settings);
  EXPECT_FALSE(state.detectSongsItem.checked);
  EXPECT_FALSE(state.pollTimer.enabled);
  EXPECT_EQ(t.settings.GetSetting(u"Detect"_s), u"False"_s);
  OnDetectSongsClicked(state, t.settings);
  EXPECT_TRUE(state.detectSongsItem.checked);
  EXPECT_TRUE(state.pollTimer.enabled);
  EXPECT_EQ(t.settings.GetSetting(u"Detect"_s), u"True"_s);

  OnOnlineModeClicked(state, t.services);
  EXPECT_TRUE(state.onlineModeItem.checked);
  EXPECT_EQ(t.settings.GetSetting(u"Online"_s), u"True"_s);
  OnOnlineModeClicked(state, t.services);
  EXPECT_FALSE(state.onlineModeItem.checked);
  EXPECT_EQ(t.settings.GetSetting(u"Online"_s), u"False"_s);

  OnAlwaysOnTopClicked(state, t.settings, shell);
  EXPECT_TRUE(state.alwaysOnTopItem.checked);
  EXPECT_TRUE(shell.topmost);
  EXPECT_EQ(t.settings.GetSetting(u"OnTop"_s), u"True"_s);
  OnAlwaysOnTopClicked(state, t.settings, shell);
  EXPECT_FALSE(state.alwaysOnTopItem.checked);
  EXPECT_FALSE(shell.topmost);
  EXPECT_EQ(t.settings.GetSetting(u"OnTop"_s), u"False"_s);
}

TEST(OptionsMenu, LrclibIsOnUnlessStoredFalse) {
  // Only the exact text "False" switches the lookup off. The click writes the opposite of the
  // restored mark, not of the stored text: "false" restores as on, so the click writes "False".
  for (const auto& [stored, on] : {std::pair{"", true}, {"True", true}, {"false", true}, {"False", false}}) {
    TestServices t;
    t.settings.SaveSetting(u"UseLrclib"_s, QString::fromLatin1(stored));
    MainState state;
    RestoreLookupSwitches(state, t.settings);
    EXPECT_EQ(state.useLrclibItem.checked, on) << stored;
    OnUseLrclibClicked(state, t.settings);
    EXPECT_EQ(t.settings.GetSetting(u"UseLrclib"_s), on ? u"False"_s : u"True"_s);
  }
}

TEST(OptionsMenu, HelpShowsTwelveLinesAboveAllWindows) {
  RecordingShell shell;
  OnHelpClicked(shell);
  ASSERT_EQ(shell.informationTitles, QStringList{u"Cantavo 0.8"_s});
  const QStringList lines = shell.informationTexts[0].split(u"\r\n"_s);
  // Stops here on a wrong count, as the indexes below need all twelve lines.
  ASSERT_EQ(lines.size(), 12);
  EXPECT_EQ(lines[0], u"Also check out "_s + ProjectWebAddress() + u" for more info!"_s);
  EXPECT_EQ(lines[2], u"Option menu: Right click anywhere in the textarea"_s);
  EXPECT_TRUE(lines[1].isEmpty() && lines[4].isEmpty() && lines[9].isEmpty());
  EXPECT_FALSE(shell.informationTexts[0].endsWith(u'\n'));
  // The lines that the first-run text shares with it are the same.
  EXPECT_TRUE(FirstRunMessage().contains(lines[2] + u"\r\n"_s + lines[3]));
}

TEST(WindowEvents, RightPressHoldsTheViewAroundTheMenuAndDecidesSaveLyrics) {
  struct Case {
    const char* key;
    const char* view;
    bool saveEnabled;
  };
  // The "No ... found" and "No ... results" texts disable saving even when typed words surround
  // them, as in the third case. An empty song key disables it whatever the view shows.
  const Case cases[] = {
      {"A - B", "some lyrics", true},
      {"A - B", "No lyrics found on A - B", false},
      {"A - B", "typed No search results on A - B around it", false},
      {"", "some lyrics", false},
  };
  for (const Case& c : cases) {
    RecordingShell shell;
    MainState state;
    state.currentSongKey = QString::fromLatin1(c.key);
    state.lyricsView.text = QString::fromLatin1(c.view);
    // Starts as the opposite of what is expected, so a menu that never opens fails the check
    // below.
    bool enabledWhileOpen = !c.saveEnabled;
    // Sampled while the menu is open: the item has to be decided before the popup, as a later
    // change would come too late for the user.
    shell.chooseFromMenu = [&] { enabledWhileOpen = state.saveLyricsItem.enabled; };
    OnLyricsViewMouseDown(state, MouseButton::Right, shell);
    EXPECT_EQ(enabledWhileOpen, c.saveEnabled) << c.view;
    EXPECT_EQ(shell.calls, (QStringList{u"hold"_s, u"menu"_s, u"let go"_s}));
  }
  RecordingShell shell;
  MainState state;
  OnLyricsViewMouseDown(state, MouseButton::Left, shell);
  EXPECT_TRUE(shell.calls.isEmpty());
}

TEST(WindowEvents, MinimizingHidesOnlyWithATrayIcon) {
  RecordingShell withoutTray;
  OnResized(true, withoutTray);
  EXPECT_TRUE(withoutTray.calls.isEmpty());

  RecordingShell withTray;
  withTray.trayAvailable = true;
  withTray.AddTrayIcon();
  // This call must leave no entry, since the list compared below has room for a single "hide".
  OnResized(false, withTray);
  OnResized(true, withTray);
  EXPECT_EQ(withTray.calls, (QStringList{u"tray"_s, u"hide"_s}));
}

TEST(WindowEvents, UnloadWritesTheFrameInTwipsInOrder) {
  TestServices t;
  RecordingShell shell;
  shell.trayAvailable = true;
  shell.AddTrayIcon();
  // The negative, five-digit Top has to be written in plain digits; a form such as -4.8e+04 would
  // not match.
  shell.geometry = {{GeometryKey::Top, -48000.0f},
                    {GeometryKey::Left, 1500.0f},
                    {GeometryKey::Width, 6030.0f},
                    {GeometryKey::Height, 7875.0f}};
  OnCloseRequested(shell);
  EXPECT_FALSE(shell.trayIcon);
  OnShutDown(t.settings, shell);
  // Read straight from the file while the settings object still exists, so the values must be on
  // disk by the time OnShutDown returns.
  QFile file(t.dir.path() + u"/Cantavo.conf"_s);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("Top=-48000")) << text.constData();
  EXPECT_TRUE(text.contains("Left=1500"));
  EXPECT_TRUE(text.contains("Width=6030"));
  EXPECT_TRUE(text.contains("Height=7875"));
}

}  // namespace
