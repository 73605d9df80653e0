#pragma once
// The main window's keys, beside the mouse: what each one opens.

#include <Qt>
#include <optional>

enum class KeyCommand {
  OptionsMenu,   // at the text cursor, as the right press opens it at the pointer
  SearchLyrics,  // the search dialog
  Help,
};

// The command of a key pressed in the lyrics view; nullopt for a key the view takes itself.
std::optional<KeyCommand> KeyCommandOf(int key, Qt::KeyboardModifiers modifiers);
