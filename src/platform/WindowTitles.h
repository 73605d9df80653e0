#pragma once
#include <QString>
#include <cstdint>

// Finds a top-level window by class and reads its title (in place of
// FindWindowA, GetWindowTextLengthA and GetWindowTextA).
class WindowTitles {
public:
  using Handle = std::uintptr_t;  // 0: no window

  virtual ~WindowTitles() = default;
  virtual Handle FindWindow(const QString& className) = 0;
  virtual int GetWindowTextLength(Handle window) = 0;
  // The title cut to at most maxCount - 1 characters, as a read into a buffer of maxCount.
  virtual QString GetWindowText(Handle window, int maxCount) = 0;
};
