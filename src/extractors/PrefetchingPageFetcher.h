#pragma once
// The walk's candidate pages downloaded ahead, several at once, so that pages
// that stall wait out their time together and not one after another. The
// walk then takes each page as it reaches its entry, without waiting on the
// network in between: a page still on its way is reported as not ready, and
// its arrival is told to the thread that made the fetcher, through its event
// loop.

#include "extractors/PageFetcher.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <functional>
#include <memory>

class PrefetchingPageFetcher : public PageFetcher {
public:
  static constexpr int kDownloadsAtOnce = 8;

  explicit PrefetchingPageFetcher(const Downloader& downloader);
  // Ends the downloads under way (within about a second) and waits for them.
  ~PrefetchingPageFetcher() override;

  // Called once a page asked for ahead has arrived or failed.
  void SetPageArrivedHandler(std::function<void()> handler) { pageArrived_ = std::move(handler); }

  // Ends the downloads of the previous addresses and starts these, at most
  // kDownloadsAtOnce at a time, in their order, with the downloader's limits
  // and under this fetcher's deadline. Pages already arrived stay for the
  // addresses asked for again.
  void DownloadAhead(const QStringList& addresses) override;
  void StopDownloadsAhead() override;
  bool PageReady(const QString& address) const override;
  // The page that arrived for the selected entry; false for one that failed
  // or was never asked for ahead (nothing is downloaded here).
  bool FetchResultPage(MainState& state) override;

private:
  struct Page {
    bool ok = false;
    QString text;  // decoded by its character set
  };
  void Arrive(quint64 batch, const QString& address, const Page& page);

  const Downloader& downloader_;
  std::function<void()> pageArrived_;
  QObject receiver_;        // on the thread that made the fetcher
  QSet<QString> onTheWay_;  // of the current batch
  QHash<QString, Page> arrived_;
  std::shared_ptr<CancelToken> batchCancel_;
  quint64 batch_ = 0;  // counts batches and stops; an older batch's pages are stale
  QThreadPool pool_;   // last, so that it waits for its downloads before the rest goes
};
