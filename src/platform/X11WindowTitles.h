#pragma once
#include "platform/WindowTitles.h"

#include <QHash>
#include <cstdint>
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
// The class of every top-level window is read once and kept until the window
// ends or its WM_CLASS changes, which the server tells a connection of this
// object's own; a poll then costs one round trip for the list of windows plus
// one for the classes of windows not seen before. The list and the classes are
// read on that same connection, so the end of a window always arrives before
// any list that shows its id again for a new window.
//
// Without a usable X server (no DISPLAY, a server that went away, a Wayland
// session without XWayland) no window is ever found, and nothing is reported.
class X11WindowTitles : public WindowTitles {
public:
  // Opens a connection of its own to $DISPLAY.
  X11WindowTitles();
  // Reads titles on a connection that someone else owns and keeps open (the
  // GUI passes Qt's), whose events its owner reads; the classes are followed
  // on a connection of this object's own, opened on the first search.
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

  // A window's WM_CLASS as it was last read; no value for a window without one.
  struct WindowClass {
    QByteArray value;
    bool cutOff = false;  // longer than the read limit
  };

  bool Usable() const;
  bool Watching();
  void InternAtoms();
  TopLevel TopLevelWindows(WindowId root);
  // Drops the windows that ended or whose class changed since the last search.
  void ForgetChangedWindows();
  // Reads the class of each window not known yet, in one round trip.
  void LearnClasses(const std::vector<WindowId>& windows);
  ClassSearch SearchClass(const TopLevel& topLevel, const QString& className);
  // Their titles and whether they are shown.
  std::vector<ProgramWindow> ReadProgramWindows(const std::vector<WindowId>& windows, bool managed);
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

  xcb_connection_t* watch_ = nullptr;  // the classes' connection: connection_ when that is our own
  QHash<WindowId, WindowClass> classes_;
};
