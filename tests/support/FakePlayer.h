#pragma once
// A player window for tests: tools/fake-player on the current DISPLAY.
#include <QProcess>
#include <QString>
#include <cstdint>

class FakePlayer {
public:
  struct Options {
    bool wmNameOnly = false;  // leave _NET_WM_NAME unset, as older programs do
  };

  // Starts the program and waits until its window is mapped.
  FakePlayer(const QString& instance, const QString& windowClass, const QString& title);
  FakePlayer(const QString& instance, const QString& windowClass, const QString& title, Options options);
  // Closes the window and waits for the program to end.
  ~FakePlayer();
  FakePlayer(const FakePlayer&) = delete;
  FakePlayer& operator=(const FakePlayer&) = delete;

  // The X window id; 0 when the window never appeared.
  std::uint32_t Window() const { return window_; }
  // Returns once the X server holds the new title; false when the program is gone.
  bool SetTitle(const QString& title);
  // Ends the program; its window disappears.
  void Close();

private:
  bool WaitReady();

  QProcess process_;
  std::uint32_t window_ = 0;
};
