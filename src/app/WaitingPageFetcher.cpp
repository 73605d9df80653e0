#include "app/WaitingPageFetcher.h"

#include "core/MainState.h"

#include <QEventLoop>
#include <exception>
#include <thread>

DownloadResult CancellableDownloader::Get(const QString& address, const std::atomic<bool>* cancelled) const {
  if (cancelled_.load()) {
    DownloadResult refused;
    refused.error = QStringLiteral("cancelled");
    return refused;
  }
  return Downloader::Get(address, cancelled ? cancelled : &cancelled_);
}

bool WaitingPageFetcher::FetchResultPage(MainState& state) {
  // The worker gets a state of its own: nothing on the UI thread is touched
  // while it runs, whatever the event loop delivers meanwhile.
  MainState copy = state;
  bool fetched = false;
  std::exception_ptr failure;

  QEventLoop loop;
  std::thread worker([&] {
    try {
      fetched = inner_.FetchResultPage(copy);
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  if (hooks_.waitBegins) hooks_.waitBegins();
  // Returns early only when the application quits; the join below then waits
  // for a download that the closing window has cancelled.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  if (hooks_.waitEnds) hooks_.waitEnds();

  if (failure) std::rethrow_exception(failure);
  if (fetched) state.kjelde.Text = copy.kjelde.Text;
  return fetched;
}
