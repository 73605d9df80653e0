#pragma once
// Where a top-level window really is on an X server: its client area and the
// window manager's frame around it, asked of the server itself. Qt's own idea
// of a newly mapped window's geometry lags behind the window manager's
// placement now and then, and a geometry stored from it would drift by the
// frame's size at every start.

#include <QMargins>
#include <QRect>
#include <chrono>
#include <memory>
#include <optional>

class QTimer;
class QWidget;
class QWindow;

// In the X server's device pixels.
struct X11Placement {
  QRect client;    // in root coordinates
  QMargins frame;  // the frame's extents around it (_NET_FRAME_EXTENTS), zero when unframed

  QRect Frame() const { return client.marginsAdded(frame); }
};

// nullopt when the program does not run on X11 or the window is gone.
std::optional<X11Placement> X11PlacementOf(const QWindow& window);

// The frame that the window manager will put around the window, asked for
// before the window is first shown (_NET_REQUEST_FRAME_EXTENTS), so that it
// can be placed in its frame at once. The request goes out first and its
// answer is awaited later, so that the window manager answers while the
// program goes on starting. False when not on X11 or when the window manager
// does not take such requests.
bool X11RequestFrameExtents(const QWindow& window);
// The answer to that request; nullopt when none came within `limit`.
std::optional<QMargins> X11RequestedFrameExtents(const QWindow& window, std::chrono::milliseconds limit);

// Asks for the client area at `client` (root coordinates), past Qt's own
// bookkeeping; false when not on X11.
bool X11PlaceClientArea(const QWindow& window, const QRect& client);

// Sends what Qt has queued for the X server now rather than when the event
// loop next waits, so that the window manager maps a window just shown
// while the program goes on working. Nothing when not on X11.
void X11SendQueuedRequests();

// Keeps a top-level window's outer frame where the start-up asked for it, in
// Qt's logical pixels. The stored geometry is the frame's. Where the window manager tells the frame's
// size before the window is shown, the client area is placed in the frame at
// once; otherwise the client area takes the frame's place and size until the
// window has been framed, and is placed in the frame then, which also mends a
// placement that went astray. The window manager tells the frame's size in a
// property of the window, and Qt reports no event when it arrives: it is
// looked for every few milliseconds from the window's first showing on.
class FrameFitter {
public:
  explicit FrameFitter(QWidget& window, const QRect& initialFrame);
  ~FrameFitter();
  FrameFitter(const FrameFitter&) = delete;
  FrameFitter& operator=(const FrameFitter&) = delete;

  const QRect& DesiredFrame() const { return desiredFrame_; }
  // Asks the window manager for the frame's size, once the native window exists.
  void AskFrameBeforeShowing();
  // Asks for this frame and places the client area in it as far as the frame is known.
  void SetDesiredFrame(const QRect& frame);
  // Starts looking for the frame, on the window's first showing after a new frame was asked for.
  void WindowShown();
  // Where the outer frame is now: asked of the X server where there is one.
  QRect CurrentFrame() const;

private:
  void FitOnce();

  QWidget& window_;
  QRect desiredFrame_;
  bool fitted_ = true;                          // until a frame is asked for
  bool frameAsked_ = false;                     // and not yet answered
  std::optional<QMargins> frameBeforeShowing_;  // told by the window manager before the first showing
  std::unique_ptr<QTimer> watch_;
  int watchesLeft_ = 0;
};
