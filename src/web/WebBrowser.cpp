#include "web/WebBrowser.h"

#include "html/HtmlDocument.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <mutex>

// The worker's way back to the browser: cleared when the browser goes, so that
// a load that ends later has nobody to report to.
struct WebBrowser::Delivery {
  std::mutex mutex;
  WebBrowser* browser = nullptr;
};

namespace {

// The threads that load pages. Owned by the application object, so that quitting
// waits for loads still in flight rather than tearing the network library down
// under them; superseded and abandoned loads are cancelled, so that wait is short.
QThreadPool& LoadPool() {
  static QPointer<QThreadPool> pool;
  if (!pool) {
    pool = new QThreadPool(QCoreApplication::instance());
    pool->setMaxThreadCount(8);
  }
  return *pool;
}

QString FailureReason(const DownloadResult& result) {
  if (!result.error.isEmpty()) return result.error;
  if (result.status >= 400) return QStringLiteral("HTTP status %1").arg(result.status);
  return QStringLiteral("the page could not be loaded");
}

}  // namespace

WebBrowser::WebBrowser(DownloadLimits limits, QObject* parent)
    : QObject(parent),
      downloader_(std::make_shared<const Downloader>(limits)),
      delivery_(std::make_shared<Delivery>()) {
  delivery_->browser = this;
}

WebBrowser::~WebBrowser() {
  if (cancelLoad_) cancelLoad_->Cancel();
  std::lock_guard lock(delivery_->mutex);
  delivery_->browser = nullptr;
}

void WebBrowser::Navigate(const QString& address) {
  const quint64 navigation = ++navigation_;
  busy_ = true;
  if (cancelLoad_) cancelLoad_->Cancel();
  cancelLoad_ = std::make_shared<CancelToken>();
  LoadPool().start([downloader = downloader_, delivery = delivery_, cancel = cancelLoad_, navigation,
                    address] {
    // The downloader encodes the address as a browser's address bar would.
    const DownloadResult result = downloader->Get(address, cancel.get());
    // Posting under the lock: the browser cannot go away between the test and
    // the post, and once it has gone its pending reports are discarded with it.
    std::lock_guard lock(delivery->mutex);
    if (WebBrowser* browser = delivery->browser)
      QMetaObject::invokeMethod(
          browser, [browser, navigation, address, result] { browser->Finish(navigation, address, result); },
          Qt::QueuedConnection);
  });
}

void WebBrowser::Finish(quint64 navigation, const QString& address, const DownloadResult& result) {
  if (navigation != navigation_) return;
  if (result.ok) {
    location_ = result.finalAddress;
    page_ = HtmlDocument::DecodePage(result.body, result.contentType);
    pageEncoding_ = HtmlDocument::PageEncoding(result.body, result.contentType);
    if (onDocumentComplete_) onDocumentComplete_(Application(), location_);
  } else if (onNavigateError_) {
    onNavigateError_(address, FailureReason(result));
  }
  // Busy until the report has been handled, unless the handler navigated again.
  if (navigation == navigation_) busy_ = false;
}

QStringList WebBrowser::DocumentLinks() const {
  if (page_.isEmpty()) return {};
  return HtmlDocument::Links(page_, location_, pageEncoding_);
}
