// fake-player: top-level X11 windows that stand in for a media player in tests.
//
//   fake-player [--wm-name-only] INSTANCE CLASS WINDOW...
//   WINDOW: [--hidden] [--main] TITLE
//
// One window per WINDOW, made and mapped in the order given, so that order is
// their stacking order from the bottom up (and a window manager's client list
// order). Every window's WM_CLASS holds INSTANCE and CLASS, as Wine gives all
// windows of a program the same; its title (UTF-8) is set as _NET_WM_NAME and
// as WM_NAME, the latter as STRING when the title is Latin-1 and as
// COMPOUND_TEXT otherwise. --wm-name-only leaves _NET_WM_NAME unset, as older
// programs do. --hidden makes a 1x1 window that is never mapped, like Wine's
// "Default IME" helper. Each line read on standard input becomes the new title
// of the --main window (else the first); end of input closes the windows.
// Once the windows are mapped, and after each title change, "ready ID..."
// (the window ids in the order given) is printed once the X server has done it.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// The title in ISO 8859-1, or nothing when it holds other characters (or is not UTF-8).
std::optional<std::string> Latin1(const std::string& utf8) {
  std::string latin1;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      latin1 += char(b);
    } else if ((b == 0xC2 || b == 0xC3) && i + 1 < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      latin1 += char(((b & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return latin1;
}

void SetProperty(xcb_connection_t* c,
                 xcb_window_t window,
                 xcb_atom_t property,
                 xcb_atom_t type,
                 const std::string& bytes) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 8, std::uint32_t(bytes.size()),
                      bytes.data());
}

// Waits until the server has handled every request sent so far.
void Sync(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

}  // namespace

struct WindowPlan {
  std::string title;
  bool hidden = false;
  bool main = false;
};

int main(int argc, char** argv) {
  int first = 1;
  const bool wmNameOnly = argc > 1 && std::strcmp(argv[1], "--wm-name-only") == 0;
  if (wmNameOnly) ++first;
  std::vector<WindowPlan> plans;
  WindowPlan next;
  for (int i = first + 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hidden") == 0) {
      next.hidden = true;
    } else if (std::strcmp(argv[i], "--main") == 0) {
      next.main = true;
    } else {
      next.title = argv[i];
      plans.push_back(next);
      next = {};
    }
  }
  if (argc - first < 3 || plans.empty() || next.hidden || next.main) {
    std::fprintf(stderr, "usage: fake-player [--wm-name-only] INSTANCE CLASS [--hidden] [--main] TITLE...\n");
    return 2;
  }
  const std::string instance = argv[first], windowClass = argv[first + 1];

  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "fake-player: cannot open the display\n");
    xcb_disconnect(c);
    return 1;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  const xcb_screen_t* screen = screens.data;

  const xcb_atom_t netWmName = InternAtom(c, "_NET_WM_NAME");
  const xcb_atom_t utf8String = InternAtom(c, "UTF8_STRING");
  const xcb_atom_t compoundText = InternAtom(c, "COMPOUND_TEXT");

  const auto setTitle = [&](xcb_window_t window, const std::string& title) {
    if (!wmNameOnly) SetProperty(c, window, netWmName, utf8String, title);
    if (const auto latin1 = Latin1(title))
      SetProperty(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, *latin1);
    else
      SetProperty(c, window, XCB_ATOM_WM_NAME, compoundText, "\x1b%G" + title + "\x1b%@");
  };

  std::vector<xcb_window_t> windows;
  xcb_window_t mainWindow = 0;
  for (std::size_t i = 0; i < plans.size(); ++i) {
    const WindowPlan& plan = plans[i];
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint16_t width = plan.hidden ? 1 : 200, height = plan.hidden ? 1 : 40;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, std::int16_t(20 * i),
                      std::int16_t(50 * i), width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    SetProperty(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, instance + '\0' + windowClass + '\0');
    setTitle(window, plan.title);
    if (!plan.hidden) xcb_map_window(c, window);
    if (plan.main || i == 0) mainWindow = window;
    windows.push_back(window);
  }

  const auto ready = [&] {
    Sync(c);
    std::string line = "ready";
    for (xcb_window_t window : windows) line += ' ' + std::to_string(window);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  ready();

  std::string line;
  while (std::getline(std::cin, line)) {
    setTitle(mainWindow, line);
    ready();
  }

  for (xcb_window_t window : windows) xcb_destroy_window(c, window);
  Sync(c);
  xcb_disconnect(c);
  return 0;
}
