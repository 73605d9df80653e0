/*
 * Tries the reader's own title rule on the candidate windows in list order and stops at the first
 * that yields a song.
 */
#include "players/PlayerWindowChoice.h"

#include "players/PlayerReaders.h"

namespace {

// Wine gives every program's thread a hidden window of its own by this name.
bool IsWineHelper(const WindowTitles::ProgramWindow& window) {
  return window.title == QLatin1StringView("Default IME");
}

bool ShowsSong(const QString& title, TitleRule rule) {
  const QString answer = rule(title);
  return !answer.isEmpty() && answer != QLatin1StringView(kWindowNotFound);
}

}  // namespace

WindowTitles::Handle ChoosePlayerWindow(const std::vector<WindowTitles::ProgramWindow>& windows,
                                        TitleRule rule) {
  WindowTitles::Handle first = 0;
  for (const WindowTitles::ProgramWindow& window : windows) {
    if (!window.shown || IsWineHelper(window)) continue;
    if (ShowsSong(window.title, rule)) return window.window;
    // Only a fallback: with the Winamp rule, "Winamp" is kept here, but a later "1. Song - Winamp"
    // gives "Song" and wins.
    if (first == 0) first = window.window;
  }
  return first;
}
