#pragma once
// Page downloads that leave the window alive. A result walk runs to its end
// inside the event that started it, and each download in it may take many
// seconds; run on the UI thread, that would leave a window that neither
// repaints nor answers. Here each download runs on a worker thread while the
// UI thread waits in a local event loop that lets no user input through: the
// window repaints, shows the wait pointer and can be closed, and no click or
// key can start another handler in the middle of the walk.

#include "extractors/PageFetch.h"
#include "web/Downloader.h"

#include <atomic>
#include <functional>

// The real downloader with one flag of its own that ends every transfer at
// once, running or still to come: closing the window during a walk must not
// wait for the walk's downloads.
class CancellableDownloader : public Downloader {
public:
  using Downloader::Downloader;

  DownloadResult Get(const QString& address, const std::atomic<bool>* cancelled = nullptr) const override;
  // From now on every download fails at once.
  void CancelAll() { cancelled_.store(true); }

private:
  std::atomic<bool> cancelled_{false};
};

class WaitingPageFetcher : public PageFetcher {
public:
  // Called on the UI thread around each wait (the window shows the wait
  // pointer and holds back its own handlers meanwhile).
  struct Hooks {
    std::function<void()> waitBegins;
    std::function<void()> waitEnds;
  };

  WaitingPageFetcher(PageFetcher& inner, Hooks hooks) : inner_(inner), hooks_(std::move(hooks)) {}

  // The inner fetch on a copy of the state, on a worker thread; the page it
  // puts into the view is copied back once it has finished. A failure thrown
  // by the inner fetch is thrown here, on the UI thread.
  bool FetchResultPage(MainState& state) override;

private:
  PageFetcher& inner_;
  Hooks hooks_;
};
