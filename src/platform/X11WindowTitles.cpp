#include <QtGlobal>
#ifndef Q_OS_WIN

#include "platform/X11WindowTitles.h"

#include "platform/DesktopWindowTitles.h"
#include "platform/X11TextProperty.h"

#include <xcb/xcb.h>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>

namespace {

// Read limits, in 32-bit units, so that no property can make a poll expensive.
constexpr std::uint32_t kMaxClientListLongs = 1u << 16;  // 65 536 windows
constexpr std::uint32_t kMaxClassLongs = 256;            // 1 KiB of WM_CLASS
constexpr std::uint32_t kMaxTitleLongs = 1u << 16;       // 256 KiB of title

// Under Wine a Windows program's WM_CLASS is its exe name in lower case; it is
// compared without regard to case, as the exe itself may be spelt either way.
struct WineName {
  const char* windowClass;
  const char* exeName;
};
constexpr WineName kWineNames[] = {
    {"Winamp v1.x", "winamp.exe"},
    {"XMPLAY-MAIN", "xmplay.exe"},
};

QLatin1StringView WineExeName(const QString& className) {
  for (const WineName& name : kWineNames)
    if (className == QLatin1StringView(name.windowClass)) return QLatin1StringView(name.exeName);
  return {};
}

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// Errors come back with the reply rather than through the event queue, so a
// window that vanished between two calls costs nothing but an empty answer,
// and a shared connection's owner never sees our errors.
XcbReply<xcb_get_property_reply_t> PropertyReply(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
  xcb_generic_error_t* error = nullptr;
  XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, &error));
  std::free(error);
  return reply;
}

QByteArrayView PropertyBytes(const xcb_get_property_reply_t* reply) {
  return QByteArrayView(static_cast<const char*>(xcb_get_property_value(reply)),
                        xcb_get_property_value_length(reply));
}

enum class ClassMatch { None, Class, Program };

// WM_CLASS holds two NUL-terminated parts: the instance name, then the class
// name. Either part may carry the class itself, or the Wine program's name.
ClassMatch MatchClass(const xcb_get_property_reply_t* reply,
                      const QString& className,
                      QLatin1StringView wineName) {
  if (!reply || reply->format != 8) return ClassMatch::None;
  QByteArrayView value = PropertyBytes(reply);
  ClassMatch match = ClassMatch::None;
  for (int part = 0; part < 2 && !value.isEmpty(); ++part) {
    const qsizetype end = value.indexOf('\0');
    if (end < 0 && reply->bytes_after > 0) break;  // a part cut off by the read limit
    const QLatin1StringView name(value.first(end < 0 ? value.size() : end));
    if (name == className) return ClassMatch::Class;
    if (!wineName.isEmpty() && name.compare(wineName, Qt::CaseInsensitive) == 0) match = ClassMatch::Program;
    if (end < 0) break;
    value = value.sliced(end + 1);
  }
  return match;
}

xcb_get_property_cookie_t AskClass(xcb_connection_t* c, std::uint32_t window) {
  return xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxClassLongs);
}

}  // namespace

X11WindowTitles::X11WindowTitles() : connection_(xcb_connect(nullptr, nullptr)), ownsConnection_(true) {
  InternAtoms();
}

X11WindowTitles::X11WindowTitles(xcb_connection_t* sharedConnection) : connection_(sharedConnection) {
  InternAtoms();
}

X11WindowTitles::~X11WindowTitles() {
  if (ownsConnection_) xcb_disconnect(connection_);
}

bool X11WindowTitles::Usable() const { return connection_ && !xcb_connection_has_error(connection_); }

void X11WindowTitles::InternAtoms() {
  if (!Usable()) return;
  struct Wanted {
    const char* name;
    Atom* atom;
  };
  const Wanted wanted[] = {
      {"_NET_CLIENT_LIST", &netClientList_},
      {"_NET_WM_NAME", &netWmName_},
      {"UTF8_STRING", &utf8String_},
      {"COMPOUND_TEXT", &compoundText_},
  };
  xcb_intern_atom_cookie_t cookies[std::size(wanted)];
  for (std::size_t i = 0; i < std::size(wanted); ++i)
    cookies[i] = xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(wanted[i].name)), wanted[i].name);
  for (std::size_t i = 0; i < std::size(wanted); ++i) {
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookies[i], &error));
    std::free(error);
    if (reply) *wanted[i].atom = reply->atom;
  }
}

X11WindowTitles::TopLevel X11WindowTitles::TopLevelWindows(WindowId root) {
  // Both questions go out at once: the answer to the second is only needed
  // when no window manager keeps a client list.
  const xcb_get_property_cookie_t listCookie =
      xcb_get_property(connection_, 0, root, netClientList_, XCB_ATOM_WINDOW, 0, kMaxClientListLongs);
  const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(connection_, root);

  const auto list = PropertyReply(connection_, listCookie);
  if (list && list->type == XCB_ATOM_WINDOW && list->format == 32) {
    xcb_discard_reply(connection_, treeCookie.sequence);
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    return {std::vector<WindowId>(ids, ids + xcb_get_property_value_length(list.get()) / 4), true};
  }

  xcb_generic_error_t* error = nullptr;
  const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection_, treeCookie, &error));
  std::free(error);
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  return {std::vector<WindowId>(children, children + xcb_query_tree_children_length(tree.get())), false};
}

WindowTitles::ClassSearch X11WindowTitles::SearchClass(const TopLevel& topLevel, const QString& className) {
  const std::vector<WindowId>& windows = topLevel.windows;
  const QLatin1StringView wineName = WineExeName(className);
  const WindowId last = lastFound_.value(className);
  if (last != 0 && std::find(windows.begin(), windows.end(), last) != windows.end()) {
    const auto reply = PropertyReply(connection_, AskClass(connection_, last));
    if (MatchClass(reply.get(), className, wineName) == ClassMatch::Class) return {last, {}};
  }
  if (const auto cached = lastProgram_.constFind(className);
      cached != lastProgram_.cend() && cached->topLevel == windows) {
    if (auto found = ReadProgramWindows(cached->programWindows, topLevel.managed, &className))
      return {0, std::move(*found)};
  }

  // One round trip for all windows: every request is sent before the first reply is read.
  std::vector<xcb_get_property_cookie_t> cookies;
  cookies.reserve(windows.size());
  for (WindowId window : windows) cookies.push_back(AskClass(connection_, window));

  std::vector<WindowId> programWindows;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    switch (MatchClass(PropertyReply(connection_, cookies[i]).get(), className, wineName)) {
      case ClassMatch::Class:
        for (std::size_t rest = i + 1; rest < cookies.size(); ++rest)
          xcb_discard_reply(connection_, cookies[rest].sequence);
        return {windows[i], {}};
      case ClassMatch::Program:
        programWindows.push_back(windows[i]);
        break;
      case ClassMatch::None:
        break;
    }
  }
  if (programWindows.empty()) return {};
  lastProgram_.insert(className, {windows, programWindows});
  return {0, *ReadProgramWindows(programWindows, topLevel.managed, nullptr)};
}

// A managed window is shown: the manager lists only the windows it manages,
// on screen or minimized. Without a manager nothing is minimized, and a window
// is shown while it is viewable. Titles and map states go out in one round trip.
std::optional<std::vector<WindowTitles::ProgramWindow>> X11WindowTitles::ReadProgramWindows(
    const std::vector<WindowId>& windows,
    bool managed,
    const QString* recheckClass) {
  std::vector<xcb_get_property_cookie_t> classes;
  std::vector<TitleCookies> titles;
  std::vector<xcb_get_window_attributes_cookie_t> states;
  titles.reserve(windows.size());
  for (WindowId window : windows) {
    if (recheckClass) classes.push_back(AskClass(connection_, window));
    titles.push_back(AskTitle(window));
    if (!managed) states.push_back(xcb_get_window_attributes(connection_, window));
  }

  std::vector<ProgramWindow> found;
  found.reserve(windows.size());
  bool stillTheProgram = true;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (recheckClass) {
      const auto reply = PropertyReply(connection_, classes[i]);
      stillTheProgram = stillTheProgram && MatchClass(reply.get(), *recheckClass,
                                                      WineExeName(*recheckClass)) == ClassMatch::Program;
    }
    ProgramWindow window{windows[i], ReceiveTitle(titles[i]), managed};
    if (!managed) {
      xcb_generic_error_t* error = nullptr;
      const XcbReply<xcb_get_window_attributes_reply_t> attributes(
          xcb_get_window_attributes_reply(connection_, states[i], &error));
      std::free(error);
      window.shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    found.push_back(std::move(window));
  }
  if (!stillTheProgram) return std::nullopt;
  return found;
}

WindowTitles::ClassSearch X11WindowTitles::FindWindows(const QString& className) {
  if (!Usable()) return {};
  for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)); screen.rem;
       xcb_screen_next(&screen)) {
    ClassSearch found = SearchClass(TopLevelWindows(screen.data->root), className);
    if (found.window != 0) {
      lastFound_.insert(className, WindowId(found.window));
      lastProgram_.remove(className);
      return found;
    }
    if (!found.programWindows.empty()) {
      lastFound_.remove(className);
      return found;
    }
  }
  lastFound_.remove(className);
  lastProgram_.remove(className);
  return {};
}

WindowTitles::Handle X11WindowTitles::FindWindow(const QString& className) {
  return FindWindows(className).window;
}

X11WindowTitles::TitleCookies X11WindowTitles::AskTitle(WindowId window) {
  return {
      xcb_get_property(connection_, 0, window, netWmName_, utf8String_, 0, kMaxTitleLongs).sequence,
      xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxTitleLongs)
          .sequence};
}

QString X11WindowTitles::ReceiveTitle(TitleCookies cookies) {
  if (const auto netName = PropertyReply(connection_, {cookies.netWmName});
      netName && netName->type == utf8String_ && netName->format == 8) {
    xcb_discard_reply(connection_, cookies.wmName);
    return DecodeX11Text(X11TextType::Utf8String, PropertyBytes(netName.get()));
  }
  const auto name = PropertyReply(connection_, {cookies.wmName});
  if (!name || name->format != 8) return {};
  const X11TextType type = name->type == utf8String_     ? X11TextType::Utf8String
                           : name->type == compoundText_ ? X11TextType::CompoundText
                                                         : X11TextType::String;
  return DecodeX11Text(type, PropertyBytes(name.get()));
}

QString X11WindowTitles::ReadTitle(Handle window) {
  if (!Usable() || window == 0 || window > std::numeric_limits<WindowId>::max()) return {};
  return ReceiveTitle(AskTitle(WindowId(window)));
}

int X11WindowTitles::GetWindowTextLength(Handle window) { return int(ReadTitle(window).size()); }

QString X11WindowTitles::GetWindowText(Handle window, int maxCount) {
  if (maxCount <= 0) return {};
  QString title = ReadTitle(window);
  if (title.size() >= maxCount) {
    qsizetype keep = maxCount - 1;
    if (keep > 0 && title[keep - 1].isHighSurrogate()) --keep;  // never keep half a character
    title.truncate(keep);
  }
  return title;
}

std::unique_ptr<WindowTitles> MakeDesktopWindowTitles() { return std::make_unique<X11WindowTitles>(); }

#endif
