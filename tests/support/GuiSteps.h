#pragma once
// Steps a user takes in GUI tests, on a GuiSession.
#include "support/GuiSession.h"

#include <QString>
#include <chrono>
#include <functional>

// Tries a user's action up to three times, as a user clicks again when a
// click seems lost; true once it succeeded. Under heavy load a first right
// click now and then opens no menu on the test desktop.
inline bool Retry(const std::function<bool()>& attempt) {
  for (int i = 0; i < 3; ++i)
    if (attempt()) return true;
  return false;
}

// Opens a pop-up menu with a right click at (x, y) of `window` and clicks the
// row whose middle is `row` pixels below the menu's top, or, when negative,
// above its bottom. The menu's rows are 22 pixels high, its separators 2.
inline bool ClickMenuRow(GuiSession& session,
                         GuiSession::Window owner,
                         GuiSession::Window clicked,
                         int x,
                         int y,
                         int row) {
  using namespace std::chrono_literals;
  QRect menu;
  const bool opened = Retry([&] {
    session.Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(clicked),
                     QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("3")});
    return GuiSession::WaitUntil([&] { return !(menu = session.PopupMenu(owner)).isEmpty(); }, 3s);
  });
  if (!opened) return false;
  const int at = row >= 0 ? menu.top() + row : menu.bottom() + row;
  return session.Xdotool({QStringLiteral("mousemove"), QString::number(menu.left() + 40), QString::number(at),
                          QStringLiteral("click"), QStringLiteral("1")});
}
