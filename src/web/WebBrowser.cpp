#include "web/WebBrowser.h"

#include "html/HtmlDocument.h"

namespace {

// The threads that load pages; superseded and abandoned loads are cancelled,
// so that quitting does not wait long for them.
constexpr WorkerPool kLoadPool{"page-load", 8};

QString FailureReason(const DownloadResult& result) {
  if (!result.error.isEmpty()) return result.error;
  if (result.status >= 400) return QStringLiteral("HTTP status %1").arg(result.status);
  return QStringLiteral("the page could not be loaded");
}

}  // namespace

WebBrowser::WebBrowser(DownloadLimits limits, QObject* parent)
    : QObject(parent),
      // Navigate is given the search address of the settings, never a page's link.
      downloader_(std::make_shared<const Downloader>(limits, QList<QByteArray>(), AddressSource::Settings)),
      load_(kLoadPool) {}

void WebBrowser::Navigate(const QString& address) {
  load_.Start(
      // The downloader encodes the address as a browser's address bar would.
      [downloader = downloader_, address](const CancelToken& cancel) {
        return downloader->Get(address, &cancel);
      },
      [this, address](const DownloadResult& result) { Report(address, result); });
}

// Busy while the handler runs, and after it when it navigated again.
void WebBrowser::Report(const QString& address, const DownloadResult& result) {
  if (result.ok) {
    location_ = result.finalAddress;
    page_ = HtmlDocument::DecodePage(result.body, result.contentType);
    pageEncoding_ = HtmlDocument::PageEncoding(result.body, result.contentType);
    if (onDocumentComplete_) onDocumentComplete_(Application(), location_);
  } else if (onNavigateError_) {
    onNavigateError_(address, FailureReason(result));
  }
}

QStringList WebBrowser::DocumentLinks() const {
  if (page_.isEmpty()) return {};
  return HtmlDocument::Links(page_, location_, pageEncoding_);
}
