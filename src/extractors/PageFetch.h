#pragma once
#include <QString>

struct MainState;
class Downloader;

// Puts the page of the selected result entry into the lyrics view.
// A failed download leaves the view as it was and returns false, so that an
// empty page that did arrive can be told from one that did not.
class PageFetcher {
public:
  virtual ~PageFetcher() = default;
  virtual bool FetchResultPage(MainState& state) = 0;
};

// The real fetch: the page is downloaded into memory and decoded by its
// character set.
class WebPageFetcher : public PageFetcher {
public:
  explicit WebPageFetcher(const Downloader& downloader) : downloader_(downloader) {}
  bool FetchResultPage(MainState& state) override;

private:
  const Downloader& downloader_;
};
