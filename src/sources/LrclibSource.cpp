#include "sources/LrclibSource.h"

namespace {
// Cancelled lookups end within about a second, so that quitting does not wait long for them.
constexpr WorkerPool kLookupPool{"lrclib-lookup", 4};
}  // namespace

LrclibSource::LrclibSource(DownloadLimits limits, QObject* parent)
    : QObject(parent),
      downloader_(std::make_shared<const Downloader>(limits,
                                                     QList<QByteArray>{LrclibClientHeader()},
                                                     AddressSource::Settings)),
      lookup_(kLookupPool) {}

void LrclibSource::Request(const LrclibQuery& query) {
  lookup_.Start([downloader = downloader_,
                 query](const CancelToken& cancel) { return LookUpLrclib(*downloader, query, &cancel); },
                [this](const LrclibAnswer& answer) {
                  if (onAnswer_) onAnswer_(answer);
                });
}
