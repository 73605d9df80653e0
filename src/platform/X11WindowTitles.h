#pragma once
#include "platform/WindowTitles.h"

#include <QHash>
#include <cstdint>
#include <optional>
#include <vector>

struct xcb_connection_t;

// Window titles on an X server. The top-level windows are the window manager's
// client list (_NET_CLIENT_LIST), else the root windows' children; a window has
// a class when either part of its WM_CLASS equals it. The title is
// _NET_WM_NAME, else WM_NAME.
//
// Under Wine every window of a Windows program has the program's exe name as
// its WM_CLASS, its main window and its helpers alike. So where no window has
// the class itself, FindWindows gives all windows of the program the class
// belongs to ("Winamp v1.x": "winamp.exe", "XMPLAY-MAIN": "xmplay.exe", in any
// letter case), each with its title and whether it is shown: a window the
// manager lists is shown (it lists only the windows it manages, on screen or
// minimized); without a manager, a window is shown while it is viewable.
//
// Without a usable X server (no DISPLAY, a server that went away, a Wayland
// session without XWayland) no window is ever found, and nothing is reported.
class X11WindowTitles : public WindowTitles {
public:
  // Opens a connection of its own to $DISPLAY.
  X11WindowTitles();
  // Works on a connection that someone else owns and keeps open (the GUI passes Qt's).
  explicit X11WindowTitles(xcb_connection_t* sharedConnection);
  ~X11WindowTitles() override;
  X11WindowTitles(const X11WindowTitles&) = delete;
  X11WindowTitles& operator=(const X11WindowTitles&) = delete;

  Handle FindWindow(const QString& className) override;
  ClassSearch FindWindows(const QString& className) override;
  int GetWindowTextLength(Handle window) override;
  QString GetWindowText(Handle window, int maxCount) override;

private:
  using WindowId = std::uint32_t;
  using Atom = std::uint32_t;

  struct TopLevel {
    std::vector<WindowId> windows;
    bool managed = false;  // the window manager's client list, not the root's children
  };
  struct TitleCookies {
    unsigned int netWmName = 0, wmName = 0;  // request sequence numbers
  };

  bool Usable() const;
  void InternAtoms();
  TopLevel TopLevelWindows(WindowId root);
  ClassSearch SearchClass(const TopLevel& topLevel, const QString& className);
  // Their titles and whether they are shown; with recheckClass, nothing when
  // one of them no longer belongs to the program.
  std::optional<std::vector<ProgramWindow>> ReadProgramWindows(const std::vector<WindowId>& windows,
                                                               bool managed,
                                                               const QString* recheckClass);
  TitleCookies AskTitle(WindowId window);
  // The title, or "" when the window has none or no longer exists.
  QString ReceiveTitle(TitleCookies cookies);
  QString ReadTitle(Handle window);

  xcb_connection_t* connection_ = nullptr;
  bool ownsConnection_ = false;
  Atom netClientList_ = 0;
  Atom netWmName_ = 0;
  Atom utf8String_ = 0;
  Atom compoundText_ = 0;

  // The window last found for each class, asked first on the next call: a
  // player's window stays the same from tick to tick, and asking one window is
  // one request where a scan is one per top-level window. Its class is read
  // afresh every time, so a window id that another program has taken over is
  // never mistaken for the player.
  QHash<QString, WindowId> lastFound_;

  // Likewise the program's windows found last for each class, with the
  // top-level windows they were found among. While those stay the same, no
  // window came or went, and only the program's windows are asked again,
  // their class included.
  struct ProgramFound {
    std::vector<WindowId> topLevel;
    std::vector<WindowId> programWindows;
  };
  QHash<QString, ProgramFound> lastProgram_;
};
