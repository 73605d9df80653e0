#pragma once
// Page downloads that leave the window alive. A result walk runs to its end
// inside the event that started it, and each download in it may take many
// seconds; run on the UI thread, that would leave a window that neither
// repaints nor answers. Here each download runs on a worker thread while the
// UI thread waits in a local event loop that lets no user input through: the
// window repaints, shows the wait pointer and can be closed, and no click or
// key can start another handler in the middle of the walk.

#include "extractors/PageFetch.h"

#include <functional>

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
  // by the inner fetch is thrown here, on the UI thread. This fetcher's
  // Cancellation governs the inner one's: its deadline is handed on, and a
  // cancel by hand (the window closing) ends the running download.
  bool FetchResultPage(MainState& state) override;

private:
  PageFetcher& inner_;
  Hooks hooks_;
};
