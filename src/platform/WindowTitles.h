#pragma once
#include <QString>
#include <cstdint>
#include <vector>

// Finds a top-level window by class and reads its title (in place of
// FindWindowA, GetWindowTextLengthA and GetWindowTextA).
class WindowTitles {
public:
  using Handle = std::uintptr_t;  // 0: no window

  // One top-level window of a program whose windows are known by the
  // program's name only, not by their classes (a Windows program under Wine).
  struct ProgramWindow {
    Handle window = 0;
    QString title;
    bool shown = false;  // on screen or minimized; false for a hidden helper window
  };

  // What a search by class finds: a window of that very class, taken as it
  // is; or else the windows of the program that the class belongs to, in the
  // order FindWindow would search them, for the caller to choose from.
  struct ClassSearch {
    Handle window = 0;
    std::vector<ProgramWindow> programWindows;
  };

  virtual ~WindowTitles() = default;
  // A top-level window of the class itself, or 0.
  virtual Handle FindWindow(const QString& className) = 0;
  // Platforms on which every window shows its class find it as FindWindow does.
  virtual ClassSearch FindWindows(const QString& className) { return {FindWindow(className), {}}; }
  virtual int GetWindowTextLength(Handle window) = 0;
  // The title cut to at most maxCount - 1 characters, as a read into a buffer of maxCount.
  virtual QString GetWindowText(Handle window, int maxCount) = 0;
};
