#pragma once
// What the shell's deciding code (start-up, options menu, right-click, resize,
// shutdown) asks of the main window and the desktop. The Qt window provides
// the real one; tests record the calls.

#include "app/SettingsRules.h"

#include <QString>

class ShellWindow {
public:
  virtual ~ShellWindow() = default;

  // Whether another copy of the program is running already.
  virtual bool PreviousInstance() = 0;
  // Asks the copy that runs already to bring its window forward.
  virtual void CallPreviousInstanceForward() = 0;

  // A message box with the information icon and an OK button, kept above all
  // windows and taking the input of all of the program's windows until dismissed.
  virtual void ShowInformation(const QString& title, const QString& text) = 0;

  // The window's outer frame, in twips.
  virtual void SetGeometry(GeometryKey key, float twips) = 0;
  virtual float Geometry(GeometryKey key) const = 0;

  // Places the window above all others, or normally again, keeping its place and size.
  virtual void SetTopmost(bool topmost) = 0;

  // The notification-area icon, added when the desktop has a notification area.
  virtual void AddTrayIcon() = 0;
  virtual bool TrayIconExists() const = 0;
  virtual void RemoveTrayIcon() = 0;

  // The options menu at the mouse position; returns once it has closed and the
  // chosen command, if any, has run.
  virtual void PopupOptionsMenu() = 0;
  // Holds the lyrics view still (no drawing, no input), or lets it go again.
  virtual void HoldLyricsView(bool held) = 0;

  virtual void HideWindow() = 0;
  // Shows a hidden window again, in its normal state and in front; a shown window stays as it is.
  virtual void ShowHiddenWindow() = 0;
};
