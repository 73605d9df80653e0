/*
 * Each option's click handler changes a check mark in MainState, writes the new value to the
 * settings at once and applies what the mark governs, such as the poll timer, a waiting walk or
 * the window's topmost state. The player items exclude one another through one table, which also
 * leads from the stored word back to its item at start-up.
 */
#include "app/OptionsMenu.h"

#include "app/SettingsRules.h"
#include "app/ShellWindow.h"
#include "app/StartUp.h"
#include "core/MainState.h"
#include "core/Services.h"
#include "lookup/ResultWalk.h"
#include "store/SettingsStore.h"

namespace {
using namespace Qt::Literals::StringLiterals;

// Member pointers let one constant table serve whichever MainState is passed in. The words are
// what the settings hold, so changing one makes RestorePlayerChoice miss a choice stored under the
// old word.
constexpr PlayerRow kPlayerRows[] = {
    {&MainState::winampItem, "Winamp"_L1},
    {&MainState::wmpItem, "WMP"_L1},
    {&MainState::xmplayItem, "XMPlay"_L1},
    {&MainState::mprisItem, "MPRIS"_L1},
};
}  // namespace

std::span<const PlayerRow> PlayerRows() { return kPlayerRows; }

void OnPlayerItemClicked(MainState& state, SettingsStore& settings, const PlayerRow& row) {
  if ((state.*row.item).checked) return;
  // This clears the clicked item too, so its own mark has to be set after the loop.
  for (const PlayerRow& other : kPlayerRows) (state.*other.item).checked = false;
  (state.*row.item).checked = true;
  settings.SaveSetting(Settings::Player.key, row.word);
}

// Sets a mark but clears none, so it relies on the player marks being off beforehand. The
// comparison is exact: a stored "winamp" marks nothing.
void RestorePlayerChoice(MainState& state, SettingsStore& settings) {
  const QString word = settings.GetSetting(Settings::Player.key);
  for (const PlayerRow& row : kPlayerRows)
    if (word == row.word) (state.*row.item).checked = true;
}

void OnDetectSongsClicked(MainState& state, SettingsStore& settings) {
  state.detectSongsItem.checked = !state.detectSongsItem.checked;
  state.pollTimer.enabled = state.detectSongsItem.checked;
  settings.SaveSetting(Settings::Detect.key, TruthText(state.detectSongsItem.checked));
}

void OnOnlineModeClicked(MainState& state, Services& services) {
  state.onlineModeItem.checked = !state.onlineModeItem.checked;
  services.settings.SaveSetting(Settings::Online.key, TruthText(state.onlineModeItem.checked));
  // The order of the test matters: StopWalk acts as well as answers, so it must not be reached
  // when the mode was just turned on. The walk is ended here only if StopWalk returns true.
  if (!state.onlineModeItem.checked && StopWalk(state, services))
    EndWalkWithoutLyrics(state, kNoLyricsFoundOn);
}

void OnUseLrclibClicked(MainState& state, SettingsStore& settings) {
  state.useLrclibItem.checked = !state.useLrclibItem.checked;
  settings.SaveSetting(Settings::UseLrclib.key, TruthText(state.useLrclibItem.checked));
}

void OnAlwaysOnTopClicked(MainState& state, SettingsStore& settings, ShellWindow& window) {
  state.alwaysOnTopItem.checked = !state.alwaysOnTopItem.checked;
  settings.SaveSetting(Settings::OnTop.key, TruthText(state.alwaysOnTopItem.checked));
  window.SetTopmost(state.alwaysOnTopItem.checked);
}

QString HelpTitle() { return u"Cantavo 0.8"_s; }

QString HelpText() {
  // Adjacent literals merge before the + is applied, so the u prefix and the _s suffix cover the
  // whole block and only the address is joined in at run time.
  return u"Also check out "_s + ProjectWebAddress() +
         u" for more info!\r\n"
         "\r\n"
         "Option menu: Right click anywhere in the textarea\r\n"
         "Lyrics search: Double left click anywhere in the textarea\r\n"
         "\r\n"
         "Once you set a player and set auto detect on, the program will get which songs you listen to.\r\n"
         "If online mode is on, it will download the lyrics and save them. If you're not in online mode,\r\n"
         "it will check if you've already downloaded the lyrics. If found, they are displayed, else nothing "
         "is shown.\r\n"
         "If you check the lyrics show, you can use the save to save the changes.\r\n"
         "\r\n"
         "You can also search for lyrics independent of what your players are playing. Double left click "
         "anywhere in the textarea or\r\n"
         "click 'search' in the menu. Format is 'artist - title'. It will now search for the lyrics, and the "
         "online mode on/off is the same here as mentioned above."_s;
}

void OnHelpClicked(ShellWindow& window) { window.ShowInformation(HelpTitle(), HelpText()); }
