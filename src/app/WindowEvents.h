#pragma once
// The main window's own events: the right press on the lyrics view, resizing
// and closing.

struct MainState;
class SettingsStore;
class ShellWindow;

enum class MouseButton { Left = 1, Right = 2, Middle = 4 };

// OnLyricsViewMouseDown: for the right button, holds the view still, decides
// whether "Save Lyrics" may be chosen, and opens the options menu; the view is
// let go once the menu has closed and its command has run.
void OnLyricsViewMouseDown(MainState& state, MouseButton button, ShellWindow& window);

// OnResized: a minimized window goes into the tray, but only when there is a
// tray icon to bring it back by; without one it stays minimized in the task
// bar. The lyrics view fills the client area by the window's own layout.
void OnResized(bool minimized, ShellWindow& window);

// OnTrayAvailabilityChanged: a notification area that goes takes the icon
// with it, and a window hidden in it comes back, as it has no other way back;
// one that comes later gets the icon.
void OnTrayAvailabilityChanged(bool available, ShellWindow& window);

// OnCloseRequested: the tray icon goes. The close is never refused.
void OnCloseRequested(ShellWindow& window);
// OnShutDown: the outer frame's top, left, width and height, in twips, in that order.
void OnShutDown(SettingsStore& settings, const ShellWindow& window);
