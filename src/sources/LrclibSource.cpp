#include "sources/LrclibSource.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <mutex>

// The worker's way back: cleared when the source goes, so that a lookup that
// ends later has nobody to report to.
struct LrclibSource::Delivery {
  std::mutex mutex;
  LrclibSource* source = nullptr;
};

namespace {

// Owned by the application object, so that quitting waits for the lookups
// still running (cancelled ones end within about a second) rather than
// tearing the network library down under them.
QThreadPool& LookupPool() {
  static QPointer<QThreadPool> pool;
  if (!pool) {
    pool = new QThreadPool(QCoreApplication::instance());
    pool->setMaxThreadCount(4);
  }
  return *pool;
}

}  // namespace

LrclibSource::LrclibSource(DownloadLimits limits, QObject* parent)
    : QObject(parent),
      downloader_(std::make_shared<const Downloader>(limits, QList<QByteArray>{LrclibClientHeader()})),
      delivery_(std::make_shared<Delivery>()) {
  delivery_->source = this;
}

LrclibSource::~LrclibSource() {
  if (cancelRequest_) cancelRequest_->Cancel();
  std::lock_guard lock(delivery_->mutex);
  delivery_->source = nullptr;
}

void LrclibSource::Request(const LrclibQuery& query) {
  Cancel();
  const quint64 request = request_;
  pending_ = true;
  cancelRequest_ = std::make_shared<CancelToken>();
  LookupPool().start(
      [downloader = downloader_, delivery = delivery_, cancel = cancelRequest_, request, query] {
        const LrclibAnswer answer = LookUpLrclib(*downloader, query, cancel.get());
        // Posting under the lock: the source cannot go away between the test and
        // the post, and once it has gone its pending reports go with it.
        std::lock_guard lock(delivery->mutex);
        if (LrclibSource* source = delivery->source)
          QMetaObject::invokeMethod(
              source, [source, request, answer] { source->Finish(request, answer); }, Qt::QueuedConnection);
      });
}

void LrclibSource::Cancel() {
  ++request_;
  pending_ = false;
  if (cancelRequest_) cancelRequest_->Cancel();
  cancelRequest_.reset();
}

void LrclibSource::Finish(quint64 request, const LrclibAnswer& answer) {
  if (request != request_) return;
  pending_ = false;
  cancelRequest_.reset();
  if (onAnswer_) onAnswer_(answer);
}
