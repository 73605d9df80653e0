#include <QtGlobal>
#ifndef Q_OS_WIN

#include "platform/X11WindowTitles.h"

#include "platform/DesktopWindowTitles.h"
#include "platform/X11TextProperty.h"

#include <xcb/xcb.h>
#include <QByteArrayView>
#include <QLatin1StringView>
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
ClassMatch MatchClass(QByteArrayView value,
                      bool cutOff,
                      const QString& className,
                      QLatin1StringView wineName) {
  ClassMatch match = ClassMatch::None;
  for (int part = 0; part < 2 && !value.isEmpty(); ++part) {
    const qsizetype end = value.indexOf('\0');
    if (end < 0 && cutOff) break;  // a part cut off by the read limit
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

// Its end and each change of its properties: what a known window's class is followed by.
constexpr std::uint32_t kWatchedEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;

}  // namespace

X11WindowTitles::X11WindowTitles() : connection_(xcb_connect(nullptr, nullptr)), ownsConnection_(true) {
  watch_ = connection_;
  InternAtoms();
}

X11WindowTitles::X11WindowTitles(xcb_connection_t* sharedConnection) : connection_(sharedConnection) {
  InternAtoms();
}

X11WindowTitles::~X11WindowTitles() {
  if (watch_ && watch_ != connection_) xcb_disconnect(watch_);
  if (ownsConnection_) xcb_disconnect(connection_);
}

bool X11WindowTitles::Usable() const { return connection_ && !xcb_connection_has_error(connection_); }

bool X11WindowTitles::Watching() {
  // Opened on the first search, not with the window: nothing of it is needed
  // before the first poll.
  if (!watch_) watch_ = xcb_connect(nullptr, nullptr);
  return !xcb_connection_has_error(watch_);
}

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
      xcb_get_property(watch_, 0, root, netClientList_, XCB_ATOM_WINDOW, 0, kMaxClientListLongs);
  const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(watch_, root);

  const auto list = PropertyReply(watch_, listCookie);
  if (list && list->type == XCB_ATOM_WINDOW && list->format == 32) {
    xcb_discard_reply(watch_, treeCookie.sequence);
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    return {std::vector<WindowId>(ids, ids + xcb_get_property_value_length(list.get()) / 4), true};
  }

  xcb_generic_error_t* error = nullptr;
  const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(watch_, treeCookie, &error));
  std::free(error);
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  return {std::vector<WindowId>(children, children + xcb_query_tree_children_length(tree.get())), false};
}

void X11WindowTitles::ForgetChangedWindows() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(watch_)) {
    switch (event->response_type & 0x7F) {
      case XCB_DESTROY_NOTIFY:
        classes_.remove(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
        break;
      case XCB_PROPERTY_NOTIFY:
        if (const auto* changed = reinterpret_cast<xcb_property_notify_event_t*>(event);
            changed->atom == XCB_ATOM_WM_CLASS)
          classes_.remove(changed->window);
        break;
      default:  // errors of requests sent unchecked, and events we do not follow
        break;
    }
    std::free(event);
  }
}

void X11WindowTitles::LearnClasses(const std::vector<WindowId>& windows) {
  // A window is watched before its class is read, both on the connection its
  // events arrive on: a later change of its class, or its end, reaches us
  // before any answer that could show its id again. A window that is already
  // gone when it would be watched stays unknown.
  struct Asked {
    WindowId window;
    xcb_void_cookie_t watch;
    xcb_get_property_cookie_t windowClass;
  };
  std::vector<Asked> asked;
  for (WindowId window : windows) {
    if (classes_.contains(window)) continue;
    asked.push_back({window,
                     xcb_change_window_attributes_checked(watch_, window, XCB_CW_EVENT_MASK, &kWatchedEvents),
                     AskClass(watch_, window)});
  }
  for (const Asked& a : asked) {
    const auto reply = PropertyReply(watch_, a.windowClass);
    xcb_generic_error_t* error = xcb_request_check(watch_, a.watch);
    const bool watched = !error;
    std::free(error);
    if (!watched) continue;
    WindowClass& known = classes_[a.window];
    if (reply && reply->format == 8) {
      known.value = PropertyBytes(reply.get()).toByteArray();
      known.cutOff = reply->bytes_after > 0;
    }
  }
}

WindowTitles::ClassSearch X11WindowTitles::SearchClass(const TopLevel& topLevel, const QString& className) {
  ForgetChangedWindows();
  LearnClasses(topLevel.windows);
  const QLatin1StringView wineName = WineExeName(className);
  std::vector<WindowId> programWindows;
  for (WindowId window : topLevel.windows) {
    const auto known = classes_.constFind(window);
    if (known == classes_.cend()) continue;
    switch (MatchClass(known->value, known->cutOff, className, wineName)) {
      case ClassMatch::Class:
        return {window, {}};
      case ClassMatch::Program:
        programWindows.push_back(window);
        break;
      case ClassMatch::None:
        break;
    }
  }
  if (programWindows.empty()) return {};
  return {0, ReadProgramWindows(programWindows, topLevel.managed)};
}

// A managed window is shown: the manager lists only the windows it manages,
// on screen or minimized. Without a manager nothing is minimized, and a window
// is shown while it is viewable. Titles and map states go out in one round trip.
std::vector<WindowTitles::ProgramWindow> X11WindowTitles::ReadProgramWindows(
    const std::vector<WindowId>& windows,
    bool managed) {
  std::vector<TitleCookies> titles;
  std::vector<xcb_get_window_attributes_cookie_t> states;
  titles.reserve(windows.size());
  for (WindowId window : windows) {
    titles.push_back(AskTitle(window));
    if (!managed) states.push_back(xcb_get_window_attributes(connection_, window));
  }

  std::vector<ProgramWindow> found;
  found.reserve(windows.size());
  for (std::size_t i = 0; i < windows.size(); ++i) {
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
  return found;
}

WindowTitles::ClassSearch X11WindowTitles::FindWindows(const QString& className) {
  if (!Usable() || !Watching()) return {};
  for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(watch_)); screen.rem;
       xcb_screen_next(&screen)) {
    ClassSearch found = SearchClass(TopLevelWindows(screen.data->root), className);
    if (found.window != 0 || !found.programWindows.empty()) return found;
  }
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
