#include "gui/X11Frame.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtMath>
#include <cstdlib>
#include <cstring>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

namespace {
xcb_connection_t* QtConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

template <typename Reply>
struct Freed {
  Reply* reply;
  ~Freed() { std::free(reply); }
};

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  Freed<xcb_intern_atom_reply_t> atom{
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr)};
  return atom.reply ? atom.reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::optional<QMargins> FrameExtents(xcb_connection_t* c, xcb_window_t window) {
  static const xcb_atom_t extentsAtom = Atom(c, "_NET_FRAME_EXTENTS");
  Freed<xcb_get_property_reply_t> extents{xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, extentsAtom, XCB_ATOM_CARDINAL, 0, 4), nullptr)};
  if (!extents.reply || extents.reply->format != 32 || xcb_get_property_value_length(extents.reply) != 16)
    return std::nullopt;
  std::uint32_t e[4];  // left, right, top, bottom
  std::memcpy(e, xcb_get_property_value(extents.reply), sizeof e);
  return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
}

bool Supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t feature) {
  Freed<xcb_get_property_reply_t> supported{xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 1024), nullptr)};
  if (!supported.reply || supported.reply->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.reply));
  const int count = xcb_get_property_value_length(supported.reply) / 4;
  for (int i = 0; i < count; ++i)
    if (atoms[i] == feature) return true;
  return false;
}
}  // namespace

std::optional<X11Placement> X11PlacementOf(const QWindow& window) {
  xcb_connection_t* c = QtConnection();
  if (!c) return std::nullopt;
  const auto id = xcb_window_t(window.winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const auto geometryCookie = xcb_get_geometry(c, id);
  const auto originCookie = xcb_translate_coordinates(c, id, root, 0, 0);
  Freed<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c, geometryCookie, nullptr)};
  Freed<xcb_translate_coordinates_reply_t> origin{xcb_translate_coordinates_reply(c, originCookie, nullptr)};
  if (!geometry.reply || !origin.reply) return std::nullopt;

  X11Placement placement;
  placement.client =
      QRect(origin.reply->dst_x, origin.reply->dst_y, geometry.reply->width, geometry.reply->height);
  placement.frame = FrameExtents(c, id).value_or(QMargins());
  return placement;
}

bool X11RequestFrameExtents(const QWindow& window) {
  xcb_connection_t* c = QtConnection();
  if (!c) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
  if (!Supported(c, root, request)) return false;
  xcb_client_message_event_t event = {};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = xcb_window_t(window.winId());
  event.type = request;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
  return true;
}

std::optional<QMargins> X11RequestedFrameExtents(const QWindow& window, std::chrono::milliseconds limit) {
  xcb_connection_t* c = QtConnection();
  if (!c) return std::nullopt;
  const auto id = xcb_window_t(window.winId());
  // The answer is a property of the window; the window manager sets it at once.
  const QDeadlineTimer deadline(limit);
  while (true) {
    if (std::optional<QMargins> extents = FrameExtents(c, id)) return extents;
    if (deadline.hasExpired()) return std::nullopt;
    QThread::msleep(1);
  }
}

bool X11PlaceClientArea(const QWindow& window, const QRect& client) {
  xcb_connection_t* c = QtConnection();
  if (!c) return false;
  const std::uint32_t values[] = {std::uint32_t(client.x()), std::uint32_t(client.y()),
                                  std::uint32_t(client.width()), std::uint32_t(client.height())};
  xcb_configure_window(
      c, xcb_window_t(window.winId()),
      XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  xcb_flush(c);
  return true;
}

void X11SendQueuedRequests() {
  if (xcb_connection_t* c = QtConnection()) xcb_flush(c);
}
#else
std::optional<X11Placement> X11PlacementOf(const QWindow&) { return std::nullopt; }
bool X11RequestFrameExtents(const QWindow&) { return false; }
std::optional<QMargins> X11RequestedFrameExtents(const QWindow&, std::chrono::milliseconds) {
  return std::nullopt;
}
bool X11PlaceClientArea(const QWindow&, const QRect&) { return false; }
void X11SendQueuedRequests() {}
#endif

namespace {

// How often, and for how long, a newly shown window looks for its frame's size.
constexpr std::chrono::milliseconds kFrameWatchInterval{10};
constexpr int kFrameWatches = 200;
// How long a frame asked for before the first showing waits for the window manager to tell the frame's size.
constexpr std::chrono::milliseconds kFrameRequestLimit{200};

QRect ClientAreaIn(const QRect& frame, const QMargins& margins) {
  QRect client = frame.marginsRemoved(margins);
  client.setSize(client.size().expandedTo(QSize(1, 1)));  // never a negative size
  return client;
}

// The X server counts device pixels; the frame asked for is in Qt's logical
// pixels, which Qt scales by the window's device pixel ratio. Each side is
// rounded on its own, as Qt rounds, so that a frame read back in logical
// pixels is the frame asked for.
QRect ScaledRect(const QRect& rect, double factor) {
  return QRect(qRound(rect.x() * factor), qRound(rect.y() * factor), qRound(rect.width() * factor),
               qRound(rect.height() * factor));
}

double DevicePixelRatio(const QWindow* window) { return window ? window->devicePixelRatio() : 1.0; }

}  // namespace

FrameFitter::FrameFitter(QWidget& window, const QRect& initialFrame)
    : window_(window), desiredFrame_(initialFrame), watch_(std::make_unique<QTimer>()) {
  watch_->setInterval(kFrameWatchInterval);
  QObject::connect(watch_.get(), &QTimer::timeout, [this] { FitOnce(); });
}

FrameFitter::~FrameFitter() = default;

void FrameFitter::AskFrameBeforeShowing() {
  if (QWindow* window = window_.windowHandle()) frameAsked_ = X11RequestFrameExtents(*window);
}

void FrameFitter::SetDesiredFrame(const QRect& frame) {
  desiredFrame_ = frame;
  fitted_ = false;
  QWindow* window = window_.windowHandle();
  if (!frameBeforeShowing_ && window && frameAsked_) {
    frameBeforeShowing_ = X11RequestedFrameExtents(*window, kFrameRequestLimit);
    frameAsked_ = false;  // asked once: a window manager that did not answer is not waited for again
  }
  if (frameBeforeShowing_) {
    const double ratio = DevicePixelRatio(window);
    const QRect client = ClientAreaIn(ScaledRect(desiredFrame_, ratio), *frameBeforeShowing_);
    window_.setGeometry(ScaledRect(client, 1.0 / ratio));
    return;
  }
  window_.setGeometry(ClientAreaIn(desiredFrame_, window ? window->frameMargins() : QMargins()));
}

void FrameFitter::WindowShown() {
  if (fitted_ || watch_->isActive()) return;
  watchesLeft_ = kFrameWatches;
  watch_->start();
}

// On X11 the server is asked where the window and its frame are, and the
// client area is placed past Qt's bookkeeping, which may still hold the
// window manager's placement at mapping time. Elsewhere Qt's frame margins
// serve, once known.
void FrameFitter::FitOnce() {
  QWindow* window = window_.windowHandle();
  if (fitted_ || !window || --watchesLeft_ < 0) {
    watch_->stop();
    return;
  }
  if (const std::optional<X11Placement> placement = X11PlacementOf(*window)) {
    if (placement->frame.isNull()) return;  // not framed yet
    fitted_ = true;
    const QRect desired = ScaledRect(desiredFrame_, DevicePixelRatio(window));
    if (placement->Frame() != desired) X11PlaceClientArea(*window, ClientAreaIn(desired, placement->frame));
    return;
  }
  if (window->frameMargins().isNull()) return;
  fitted_ = true;
  window_.setGeometry(ClientAreaIn(desiredFrame_, window->frameMargins()));
}

QRect FrameFitter::CurrentFrame() const {
  const QWindow* window = window_.windowHandle();
  if (!window) return window_.frameGeometry();
  const std::optional<X11Placement> placement = X11PlacementOf(*window);
  if (!placement) return window->frameGeometry();
  // Qt sizes the client area in whole logical pixels, so beside a frame of an
  // odd width the frame asked for can be missed by a device pixel; such a
  // frame is the one asked for, and is stored as it was.
  const double ratio = DevicePixelRatio(window);
  const int slack = ratio > 1.0 ? qFloor(ratio / 2 + 0.5) : 0;
  const QRect desired = ScaledRect(desiredFrame_, ratio), current = placement->Frame();
  const bool asAsked = std::abs(current.x() - desired.x()) <= slack &&
                       std::abs(current.y() - desired.y()) <= slack &&
                       std::abs(current.width() - desired.width()) <= slack &&
                       std::abs(current.height() - desired.height()) <= slack;
  return asAsked ? desiredFrame_ : ScaledRect(current, 1.0 / ratio);
}
