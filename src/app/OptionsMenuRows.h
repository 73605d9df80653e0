#pragma once
// The options menu as the user sees it, top to bottom: each row's caption, the
// state item that holds its check mark and enabled state, and the command it
// runs. The window builds its menu from this table, and the desktop tests find
// an item by its caption in it.

#include <QLatin1StringView>
#include <span>

struct MainState;
struct MenuItem;

enum class MenuCommand {
  SearchLyrics,
  NextResult,
  SaveLyrics,
  DetectSongs,
  OnlineMode,
  UseLrclib,
  SyncedLyrics,
  LyricsEarlier,
  LyricsLater,
  AlwaysOnTop,
  Help
};

struct OptionsMenuRow {
  enum class Kind { Command, Separator, PlayerMenu };
  Kind kind;
  QLatin1StringView caption;
  MenuItem MainState::*item = nullptr;  // null: no check mark, always enabled
  bool checkable = false;
  MenuCommand command = MenuCommand::Help;
};

std::span<const OptionsMenuRow> OptionsMenuRows();
