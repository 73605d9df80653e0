#include "app/WindowKeys.h"

namespace {
struct KeyRow {
  int key;
  Qt::KeyboardModifiers modifiers;
  KeyCommand command;
};

constexpr KeyRow kKeyRows[] = {
    {Qt::Key_Menu, Qt::NoModifier, KeyCommand::OptionsMenu},
    {Qt::Key_F10, Qt::ShiftModifier, KeyCommand::OptionsMenu},
    {Qt::Key_F, Qt::ControlModifier, KeyCommand::SearchLyrics},
    {Qt::Key_F1, Qt::NoModifier, KeyCommand::Help},
};
}  // namespace

std::optional<KeyCommand> KeyCommandOf(int key, Qt::KeyboardModifiers modifiers) {
  // Some keyboards send the Menu key as a key of the keypad.
  modifiers &= ~Qt::KeypadModifier;
  for (const KeyRow& row : kKeyRows)
    if (row.key == key && row.modifiers == modifiers) return row.command;
  return std::nullopt;
}
