/*
 * Turns window events into ShellWindow calls; whether a tray icon exists decides if a minimized
 * window may be hidden.
 */
#include "app/WindowEvents.h"

#include "app/SettingsRules.h"
#include "app/ShellWindow.h"
#include "lookup/SaveLyricsRule.h"
#include "store/SettingsStore.h"

void OnLyricsViewMouseDown(MainState& state, MouseButton button, ShellWindow& window) {
  if (button != MouseButton::Right) return;
  window.HoldLyricsView(true);
  // Decided before the menu opens, as PopupOptionsMenu returns only after the chosen command has
  // run.
  DecideSaveLyrics(state);
  window.PopupOptionsMenu();
  window.HoldLyricsView(false);
}

void OnResized(bool minimized, ShellWindow& window) {
  if (minimized && window.TrayIconExists()) window.HideWindow();
}

void OnTrayAvailabilityChanged(bool available, ShellWindow& window) {
  // A repeated report changes nothing, so no second icon is added.
  if (available == window.TrayIconExists()) return;
  if (available) {
    window.AddTrayIcon();
    return;
  }
  window.RemoveTrayIcon();
  window.ShowHiddenWindow();
}

void OnCloseRequested(ShellWindow& window) {
  if (window.TrayIconExists()) window.RemoveTrayIcon();
}

void OnShutDown(SettingsStore& settings, const ShellWindow& window) {
  // RestoreGeometry reads the same four keys back at the next start.
  for (GeometryKey key : {GeometryKey::Top, GeometryKey::Left, GeometryKey::Width, GeometryKey::Height})
    settings.SaveSetting(GeometryKeyName(key), SingleToText(window.Geometry(key)));
}
