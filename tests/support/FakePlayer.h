#pragma once
// A player window for tests: tools/fake-player on the current DISPLAY.
#include <QProcess>
#include <QString>
#include <cstdint>
#include <vector>

class FakePlayer {
public:
  struct Options {
    bool wmNameOnly = false;  // leave _NET_WM_NAME unset, as older programs do
  };

  // One of several windows of one program, all with the same WM_CLASS.
  struct WindowSpec {
    QString title;
    bool hidden = false;  // 1x1 and never mapped, like Wine's "Default IME"
    bool main = false;    // SetTitle retitles this one (else the first)
  };

  // Starts the program and waits until its window is mapped.
  FakePlayer(const QString& instance, const QString& windowClass, const QString& title);
  FakePlayer(const QString& instance, const QString& windowClass, const QString& title, Options options);
  // Its windows made and mapped in this order: their stacking order from the bottom up.
  FakePlayer(const QString& instance, const QString& windowClass, const std::vector<WindowSpec>& windows);
  // Closes the window and waits for the program to end.
  ~FakePlayer();
  FakePlayer(const FakePlayer&) = delete;
  FakePlayer& operator=(const FakePlayer&) = delete;

  // The X window id (of the first window); 0 when the window never appeared.
  std::uint32_t Window() const { return windows_.empty() ? 0 : windows_.front(); }
  // Every window's id, in the order given; empty when they never appeared.
  const std::vector<std::uint32_t>& Windows() const { return windows_; }
  // Returns once the X server holds the new title; false when the program is gone.
  bool SetTitle(const QString& title);
  // Ends the program; its window disappears.
  void Close();

private:
  void Start(const QStringList& args);
  bool WaitReady();

  QProcess process_;
  std::vector<std::uint32_t> windows_;
};
