#include "gui/WaitingPageFetcher.h"

#include "core/MainState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <thread>

#ifdef Q_OS_LINUX
#include <pthread.h>
#endif

namespace {

// How soon a cancel by hand reaches the running download.
constexpr std::chrono::milliseconds kCancelWatchInterval{20};

// A new thread inherits its maker's name, the program's own; this one says what
// it holds where the system lists threads (top -H, at most 15 characters).
constexpr char kWorkerName[] = "page-fetch";

// Swallows the user's input to every window while a download runs. Qt's own
// ExcludeUserInputEvents would hold back the window manager's close request
// too, and closing must end the walk at once; everything else (painting, the
// window's state, closing, timers, posted events) is delivered.
class UserInputBlock : public QObject {
public:
  UserInputBlock() { QCoreApplication::instance()->installEventFilter(this); }
  ~UserInputBlock() override { QCoreApplication::instance()->removeEventFilter(this); }

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::InputMethod:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        return true;
      default:
        return false;
    }
  }
};

}  // namespace

bool WaitingPageFetcher::FetchResultPage(MainState& state) {
  const CancelToken& cancellation = Cancellation();
  if (cancellation.IsCancelled()) return false;
  CancelToken& inner = inner_.Cancellation();
  if (const auto left = cancellation.Remaining(); left != CancelToken::Clock::duration::max())
    inner.SetDeadline(CancelToken::Clock::now() + left);
  // Cancelled by hand while the deadline is still ahead: the running download ends.
  const auto handOn = [&] {
    if (cancellation.IsCancelled() && cancellation.Remaining() > CancelToken::Clock::duration::zero())
      inner.Cancel();
  };

  // The worker gets a state of its own: nothing on the UI thread is touched
  // while it runs, whatever the event loop delivers meanwhile.
  MainState copy = state;
  bool fetched = false;
  std::exception_ptr failure;

  QEventLoop loop;
  QTimer watch;
  watch.setInterval(kCancelWatchInterval);
  QObject::connect(&watch, &QTimer::timeout, handOn);
  std::thread worker([&] {
#ifdef Q_OS_LINUX
    pthread_setname_np(pthread_self(), kWorkerName);
#endif
    try {
      fetched = inner_.FetchResultPage(copy);
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  if (hooks_.waitBegins) hooks_.waitBegins();
  {
    const UserInputBlock block;
    watch.start();
    // Returns early only when the application quits, after the closing
    // window has cancelled: the download is ended before it is waited for.
    loop.exec();
    watch.stop();
  }
  handOn();
  worker.join();
  if (hooks_.waitEnds) hooks_.waitEnds();

  if (failure) std::rethrow_exception(failure);
  if (fetched) state.lyricsView.text = copy.lyricsView.text;
  return fetched;
}
