#include "gui/X11Frame.h"

#include <QGuiApplication>
#include <QWindow>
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
}  // namespace

std::optional<X11Placement> X11PlacementOf(const QWindow& window) {
  xcb_connection_t* c = QtConnection();
  if (!c) return std::nullopt;
  const auto id = xcb_window_t(window.winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  static const xcb_atom_t extentsAtom = [c] {
    const char name[] = "_NET_FRAME_EXTENTS";
    Freed<xcb_intern_atom_reply_t> atom{
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr)};
    return atom.reply ? atom.reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  }();
  const auto geometryCookie = xcb_get_geometry(c, id);
  const auto originCookie = xcb_translate_coordinates(c, id, root, 0, 0);
  const auto extentsCookie = xcb_get_property(c, 0, id, extentsAtom, XCB_ATOM_CARDINAL, 0, 4);
  Freed<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c, geometryCookie, nullptr)};
  Freed<xcb_translate_coordinates_reply_t> origin{xcb_translate_coordinates_reply(c, originCookie, nullptr)};
  Freed<xcb_get_property_reply_t> extents{xcb_get_property_reply(c, extentsCookie, nullptr)};
  if (!geometry.reply || !origin.reply) return std::nullopt;

  X11Placement placement;
  placement.client = QRect(origin.reply->dst_x, origin.reply->dst_y, geometry.reply->width, geometry.reply->height);
  if (extents.reply && extents.reply->format == 32 && xcb_get_property_value_length(extents.reply) == 16) {
    std::uint32_t e[4];  // left, right, top, bottom
    std::memcpy(e, xcb_get_property_value(extents.reply), sizeof e);
    placement.frame = QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
  }
  return placement;
}

bool X11PlaceClientArea(const QWindow& window, const QRect& client) {
  xcb_connection_t* c = QtConnection();
  if (!c) return false;
  const std::uint32_t values[] = {std::uint32_t(client.x()), std::uint32_t(client.y()), std::uint32_t(client.width()),
                                  std::uint32_t(client.height())};
  xcb_configure_window(c, xcb_window_t(window.winId()),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  xcb_flush(c);
  return true;
}
#else
std::optional<X11Placement> X11PlacementOf(const QWindow&) { return std::nullopt; }
bool X11PlaceClientArea(const QWindow&, const QRect&) { return false; }
#endif
