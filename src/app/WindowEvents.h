#pragma once
// The main window's own events: the right press on the lyrics view, resizing
// and closing.

struct MainState;
class SettingsStore;
class ShellWindow;

enum class MouseButton { Left = 1, Right = 2, Middle = 4 };

// kjelde_MouseDown: for the right button, holds the view still, decides
// whether "Save Lyrics" may be chosen, and opens the options menu; the view is
// let go once the menu has closed and its command has run.
void kjelde_MouseDown(MainState& state, MouseButton button, ShellWindow& window);

// Form_Resize: a minimized window goes into the tray, but only when there is a
// tray icon to bring it back by; without one it stays minimized in the task
// bar. The lyrics view fills the client area by the window's own layout.
void Form_Resize(bool minimized, ShellWindow& window);

// Form_QueryUnload: the tray icon goes. The close is never refused.
void Form_QueryUnload(ShellWindow& window);
// Form_Unload: the outer frame's top, left, width and height, in twips, in that order.
void Form_Unload(SettingsStore& settings, const ShellWindow& window);
