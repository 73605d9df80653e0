#pragma once
// Steps a user takes in GUI tests, on a GuiSession.
#include "app/OptionsMenu.h"
#include "app/OptionsMenuRows.h"
#include "support/GuiSession.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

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

// The middle of the options menu's row `caption`, in pixels below the menu's
// top, from the program's own table of the menu; nullopt for no such row.
inline std::optional<int> OptionsMenuRowMiddle(const QString& caption) {
  constexpr int kRowHeight = 22, kSeparatorHeight = 2;
  int top = 0;
  for (const OptionsMenuRow& row : OptionsMenuRows()) {
    if (row.kind != OptionsMenuRow::Kind::Separator && row.caption == caption) return top + kRowHeight / 2;
    top += row.kind == OptionsMenuRow::Kind::Separator ? kSeparatorHeight : kRowHeight;
  }
  return std::nullopt;
}

// Chooses an item of the options menu by its caption, as a user does with the
// mouse: a right click at (x, y) of `window`, then a click on the item. A
// player's item is chosen as {"Player", "MPRIS"}: the pointer rests on
// "Player" until the submenu opens, and the item is clicked there.
inline bool ChooseOptionsMenuItem(GuiSession& session,
                                  GuiSession::Window window,
                                  const QStringList& captions,
                                  int x = 60,
                                  int y = 60) {
  using namespace std::chrono_literals;
  const std::optional<int> row = captions.isEmpty() ? std::nullopt : OptionsMenuRowMiddle(captions.first());
  if (!row) return false;
  // The menu of the last choice may still be on its way out.
  if (!GuiSession::WaitUntil([&] { return !session.PopupMenuShown(window); })) return false;
  QRect menu;
  const bool opened = Retry([&] {
    session.Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                     QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("3")});
    return GuiSession::WaitUntil([&] { return !(menu = session.PopupMenu(window)).isEmpty(); }, 3s);
  });
  if (!opened) return false;
  const auto clickAt = [&](int atX, int atY, bool click) {
    QStringList args{QStringLiteral("mousemove"), QString::number(atX), QString::number(atY)};
    if (click) args << QStringLiteral("click") << QStringLiteral("1");
    return session.Xdotool(args);
  };
  if (captions.size() == 1) return clickAt(menu.left() + 40, menu.top() + *row, true);

  int playerRow = -1;
  for (int i = 0; i < int(PlayerRows().size()); ++i)
    if (PlayerRows()[i].word == captions.at(1)) playerRow = i;
  if (captions.size() != 2 || playerRow < 0 || !clickAt(menu.left() + 40, menu.top() + *row, false))
    return false;
  QRect submenu;
  if (!GuiSession::WaitUntil(
          [&] {
            const QList<QRect> menus = session.PopupMenus(window);
            return menus.size() >= 2 && !(submenu = menus.last()).isEmpty();
          },
          5s))
    return false;
  // Across to the submenu along its own first row, then down to the item.
  return clickAt(submenu.left() + 20, submenu.top() + 11, false) &&
         clickAt(submenu.left() + 40, submenu.top() + playerRow * 22 + 11, true);
}

// The program's trace of the message boxes it shows ("message box TITLE | TEXT"),
// for the programs started from now on.
inline void TraceMessageBoxes(GuiSession& session) {
  session.SetProgramEnv(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("cantavo.gui.debug=true"));
}

// Gathers the program's output into `output` until it holds `part`; true once it does.
inline bool WaitForOutput(GuiSession::Program& program, QString& output, const QString& part) {
  return GuiSession::WaitUntil([&] {
    output += QString::fromUtf8(program.Output());
    return output.contains(part);
  });
}
