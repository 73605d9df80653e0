#pragma once
#include "platform/WindowTitles.h"

#include <QString>
#include <vector>

// A player's rule: the answer its reader gives for a window title.
using TitleRule = QString (*)(const QString& title);

// The player's main window among the windows of its program, where the
// platform tells them apart only by title (Wine names them all after the exe):
// hidden windows and Wine's "Default IME" helpers are passed over; of the
// rest, the first whose title the player's rule turns into a song, else the
// first. 0 when no window is left.
WindowTitles::Handle ChoosePlayerWindow(const std::vector<WindowTitles::ProgramWindow>& windows,
                                        TitleRule rule);
