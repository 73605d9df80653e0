#pragma once
#include "web/CancelToken.h"

#include <QString>
#include <QStringList>

struct MainState;
class Downloader;

// Puts the page of the selected result entry into the lyrics view.
// A failed download leaves the view as it was and returns false, so that an
// empty page that did arrive can be told from one that did not.
class PageFetcher {
public:
  virtual ~PageFetcher() = default;
  virtual bool FetchResultPage(MainState& state) = 0;

  // The walk's candidate pages, asked for as soon as the walk knows them. A
  // fetcher that downloads ahead starts on them and drops the previous ones;
  // one that fetches as it is asked has nothing to do.
  virtual void DownloadAhead(const QStringList&) {}
  // The walk is over or stopped: the downloads ahead still under way end.
  virtual void StopDownloadsAhead() {}
  // Whether FetchResultPage for this address would answer without waiting on
  // the network; a fetcher that fetches as it is asked always answers.
  virtual bool PageReady(const QString&) const { return true; }

  // Stops the fetches and the result walk that makes them: once it is
  // cancelled, by hand or by its deadline, a download under way ends as a
  // failed one, no further page is fetched, and the walk tries no further entry.
  CancelToken& Cancellation() { return cancellation_; }
  const CancelToken& Cancellation() const { return cancellation_; }

private:
  CancelToken cancellation_;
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
