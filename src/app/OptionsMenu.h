#pragma once
// The option items of the options menu: what each click changes in the check
// marks, the poll timer, the window and the settings.

#include <QLatin1StringView>
#include <QString>
#include <span>

struct MainState;
struct Services;
struct MenuItem;
class SettingsStore;
class ShellWindow;

// One player item: its check mark in MainState, its caption, and the word
// stored under "Player" when it is chosen (the caption, for every player).
struct PlayerRow {
  MenuItem MainState::*item;
  QLatin1StringView word;
};

// "Winamp", "WMP", "XMPlay", "MPRIS", in menu order.
std::span<const PlayerRow> PlayerRows();

// A player item's click: nothing when it is checked already; otherwise it gets
// the mark, every other player item loses its mark, and "Player" is written.
void OnPlayerItemClicked(MainState& state, SettingsStore& settings, const PlayerRow& row);

// Start-up: the mark on the player item whose word is stored, else on none.
void RestorePlayerChoice(MainState& state, SettingsStore& settings);

// "Detect songs": off stops pollTimer at once; on starts it, the first poll one
// interval later.
void OnDetectSongsClicked(MainState& state, SettingsStore& settings);
// "Online mode": flips the mark and writes "Online". Turned off, it stops a
// waiting walk, which ends as a walk without lyrics.
void OnOnlineModeClicked(MainState& state, Services& services);
// "Use LRCLIB": flips the mark and writes "UseLrclib".
void OnUseLrclibClicked(MainState& state, SettingsStore& settings);
// "Always on top": flips the mark, writes "OnTop" and places the window.
void OnAlwaysOnTopClicked(MainState& state, SettingsStore& settings, ShellWindow& window);

QString HelpTitle();
QString HelpText();
// "Help": the help text in an information box above all windows.
void OnHelpClicked(ShellWindow& window);
