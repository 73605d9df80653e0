#pragma once
// A real window manager (openbox) on the current DISPLAY, for tests that
// need windows managed as on a desktop: reparented, listed, minimized.
#include <QProcess>
#include <cstdint>
#include <vector>

struct xcb_connection_t;

class WindowManager {
public:
  // Starts openbox and waits until it manages the screen.
  WindowManager();
  // Ends openbox and waits for it.
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  bool Running() const { return running_; }
  // Waits until the manager's client list holds every one of these windows.
  bool WaitManaged(const std::vector<std::uint32_t>& windows);
  // Asks the manager to minimize the window, as its minimize button would,
  // and waits until the window is iconic.
  bool Minimize(std::uint32_t window);

private:
  std::uint32_t Atom(const char* name);
  bool WaitUntilManaging();
  template <class Done>
  bool WaitFor(Done done);

  QProcess process_;
  xcb_connection_t* c_ = nullptr;
  std::uint32_t root_ = 0;
  bool running_ = false;
};
