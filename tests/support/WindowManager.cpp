/*
 * Runs openbox for tests and drives it over an X connection of its own. The constructor connects,
 * starts the process and sets running_ only after a probe window has been listed and dropped
 * again; until then WaitManaged and Minimize return false at once. Each of these learns what the
 * manager has done by reading window properties again and again through PropertyReply, with
 * WaitFor setting the pace and the deadline, so no X events are read.
 */
#include "support/WindowManager.h"

#include <xcb/xcb.h>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// Bounds each wait by itself, not their sum: starting up goes through several in a row.
constexpr std::chrono::seconds kWait{20};
constexpr std::uint32_t kIconicState = 3;

// Owns the reply that xcb allocated, so it must not be copied. Longs() copies the values out,
// which lets callers use a temporary.
struct PropertyReply {
  explicit PropertyReply(xcb_connection_t* c, std::uint32_t window, std::uint32_t property)
      : reply(xcb_get_property_reply(
            c,
            xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 16),
            nullptr)) {}
  ~PropertyReply() { std::free(reply); }
  std::vector<std::uint32_t> Longs() const {
    // A window that is gone gives a null reply and an unset property has format 0; both read as an
    // empty list.
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    // The length is in bytes: 12 bytes make 3 values.
    return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply) / 4);
  }
  xcb_get_property_reply_t* reply;
};

}  // namespace

WindowManager::WindowManager() : c_(xcb_connect(nullptr, nullptr)) {
  if (xcb_connection_has_error(c_)) return;
  root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
  if (!process_.waitForStarted()) return;
  const std::uint32_t check = Atom("_NET_SUPPORTING_WM_CHECK");
  if (!WaitFor([&] { return !PropertyReply(c_, root_, check).Longs().empty(); })) return;
  running_ = WaitUntilManaging();
}

// openbox names itself on the root well before it manages windows, and a
// window mapped in between stays unmanaged. So a probe window is mapped until
// the manager lists it, mapped anew each time the manager may have missed it.
bool WindowManager::WaitUntilManaging() {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
  const std::uint32_t probe = xcb_generate_id(c_);
  xcb_create_window(c_, XCB_COPY_FROM_PARENT, probe, root_, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  const std::uint32_t clientList = Atom("_NET_CLIENT_LIST");
  const auto listed = [&] {
    const std::vector<std::uint32_t> windows = PropertyReply(c_, root_, clientList).Longs();
    return std::find(windows.begin(), windows.end(), probe) != windows.end();
  };
  bool managing = false;
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (!managing && std::chrono::steady_clock::now() < deadline && process_.state() == QProcess::Running) {
    xcb_unmap_window(c_, probe);
    xcb_map_window(c_, probe);
    xcb_flush(c_);
    // One round polls for up to 25 * 20 ms = 500 ms before the probe is mapped anew.
    for (int i = 0; i < 25 && !managing; ++i) {
      QThread::msleep(20);
      managing = listed();
    }
  }
  xcb_destroy_window(c_, probe);
  xcb_flush(c_);
  // Waiting for the probe to leave the list keeps it out of what later calls read.
  return managing && WaitFor([&] { return !listed(); });
}

WindowManager::~WindowManager() {
  if (process_.state() != QProcess::NotRunning) {
    process_.terminate();
    if (!process_.waitForFinished(int(std::chrono::milliseconds(kWait).count()))) {
      process_.kill();
      process_.waitForFinished();
    }
  }
  // xcb_connect returns an object even when it fails, so this is right after every early return of
  // the constructor.
  xcb_disconnect(c_);
}

// Creates the atom if nobody has yet, so a property can be polled before openbox first names it.
// Returns 0 when no reply comes.
std::uint32_t WindowManager::Atom(const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr);
  const std::uint32_t atom = reply ? reply->atom : 0;
  std::free(reply);
  return atom;
}

template <class Done>
bool WindowManager::WaitFor(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  // The condition is tested before the deadline, so one that already holds succeeds without
  // sleeping.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline || process_.state() != QProcess::Running) return false;
    QThread::msleep(10);
  }
  return true;
}

// Order and additional listed windows don't matter, and an empty request succeeds at once while
// running_ is set.
bool WindowManager::WaitManaged(const std::vector<std::uint32_t>& windows) {
  if (!running_) return false;
  const std::uint32_t clientList = Atom("_NET_CLIENT_LIST");
  return WaitFor([&] {
    const std::vector<std::uint32_t> listed = PropertyReply(c_, root_, clientList).Longs();
    for (std::uint32_t window : windows)
      if (std::find(listed.begin(), listed.end(), window) == listed.end()) return false;
    return true;
  });
}

bool WindowManager::Minimize(std::uint32_t window) {
  if (!running_) return false;
  const std::uint32_t changeState = Atom("WM_CHANGE_STATE"), wmState = Atom("WM_STATE");
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = changeState;
  message.data.data32[0] = kIconicState;
  // The event goes to the root with these masks because the manager listens there; message.window
  // says which window is meant.
  xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c_);
  return WaitFor([&] {
    const std::vector<std::uint32_t> state = PropertyReply(c_, window, wmState).Longs();
    // WM_STATE may not be set yet, so emptiness is checked before front().
    return !state.empty() && state.front() == kIconicState;
  });
}
