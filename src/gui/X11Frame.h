#pragma once
// Where a top-level window really is on an X server: its client area and the
// window manager's frame around it, asked of the server itself. Qt's own idea
// of a newly mapped window's geometry lags behind the window manager's
// placement now and then, and a geometry stored from it would drift by the
// frame's size at every start.

#include <QMargins>
#include <QRect>
#include <chrono>
#include <optional>

class QWindow;

struct X11Placement {
  QRect client;    // in root coordinates
  QMargins frame;  // the frame's extents around it (_NET_FRAME_EXTENTS), zero when unframed

  QRect Frame() const { return client.marginsAdded(frame); }
};

// nullopt when the program does not run on X11 or the window is gone.
std::optional<X11Placement> X11PlacementOf(const QWindow& window);

// The frame that the window manager will put around the window, asked for
// before the window is first shown (_NET_REQUEST_FRAME_EXTENTS), so that it
// can be placed in its frame at once; nullopt when not on X11, when the window
// manager does not answer such requests, or not within `limit`.
std::optional<QMargins> X11FrameExtentsBeforeShowing(const QWindow& window, std::chrono::milliseconds limit);

// Asks for the client area at `client` (root coordinates), past Qt's own
// bookkeeping; false when not on X11.
bool X11PlaceClientArea(const QWindow& window, const QRect& client);
