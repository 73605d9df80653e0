/*
 * Pool threads only download and decode; each result is posted through the event loop of receiver_
 * to Arrive, which updates the page tables without a lock. An address leaves onTheWay_ for
 * arrived_ once its download ends, failed or not, and FetchResultPage reads it there. Each new
 * batch or stop raises batch_, which tells late results from current ones.
 */
#include "extractors/PrefetchingPageFetcher.h"

#include "core/MainState.h"
#include "html/HtmlDocument.h"
#include "web/Downloader.h"
#include "web/ThreadName.h"

PrefetchingPageFetcher::PrefetchingPageFetcher(const Downloader& downloader) : downloader_(downloader) {
  pool_.setMaxThreadCount(kDownloadsAtOnce);
}

PrefetchingPageFetcher::~PrefetchingPageFetcher() {
  StopDownloadsAhead();
  pool_.waitForDone();
}

void PrefetchingPageFetcher::DownloadAhead(const QStringList& addresses) {
  StopDownloadsAhead();
  batchCancel_ = std::make_shared<CancelToken>();
  // A remaining time of max means no deadline; added to now, it would overflow.
  if (const auto left = Cancellation().Remaining(); left != CancelToken::Clock::duration::max())
    batchCancel_->SetDeadline(CancelToken::Clock::now() + left);
  // A page that failed is asked for again, as the walk would have.
  QHash<QString, Page> kept;
  for (const QString& address : addresses) {
    if (const auto page = arrived_.constFind(address); page != arrived_.constEnd() && page->ok) {
      kept.insert(address, *page);
      continue;
    }
    // An address listed twice is downloaded once. One skipped after a cancel counts as ready, but
    // FetchResultPage returns false for it.
    if (onTheWay_.contains(address) || Cancellation().IsCancelled()) continue;
    onTheWay_.insert(address);
    pool_.start([this, batch = batch_, cancel = batchCancel_, address] {
      NameThisThread("page-prefetch");
      Page page;
      // Whatever fails on the way (the decoder, memory) is a page that did not arrive.
      try {
        const DownloadResult download = downloader_.Get(address, cancel.get());
        if (download.ok) page = {true, HtmlDocument::DecodePage(download.body, download.contentType)};
      } catch (...) {
        page = {};
      }
      QMetaObject::invokeMethod(
          &receiver_, [this, batch, address, page] { Arrive(batch, address, page); }, Qt::QueuedConnection);
    });
  }
  // Replaced only after the loop, which still reads the old pages.
  arrived_ = std::move(kept);
}

void PrefetchingPageFetcher::StopDownloadsAhead() {
  // A result of batch 3 that is delivered when batch_ is 4 is dropped in Arrive.
  ++batch_;
  if (batchCancel_) batchCancel_->Cancel();
  batchCancel_.reset();
  onTheWay_.clear();
}

bool PrefetchingPageFetcher::PageReady(const QString& address) const { return !onTheWay_.contains(address); }

bool PrefetchingPageFetcher::FetchResultPage(MainState& state) {
  const auto page = arrived_.constFind(state.resultLinks.selectedLink());
  if (page == arrived_.constEnd() || !page->ok) return false;
  state.lyricsView.text = page->text;
  return true;
}

void PrefetchingPageFetcher::Arrive(quint64 batch, const QString& address, const Page& page) {
  if (batch != batch_) return;
  onTheWay_.remove(address);
  arrived_.insert(address, page);
  if (pageArrived_) pageArrived_();
}
