#include "web/Downloader.h"

#include "html/UrlResolution.h"
#include "web/ConnectionGuard.h"
#include "web/CurlLibrary.h"
#include "web/WebLog.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// A common desktop browser's: some sites serve other markup, or none, to
// clients they do not recognise.
constexpr char kUserAgent[] =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Safari/537.36";

// Result links come from a web page; none may make us read a local file or
// talk another protocol, neither directly nor through a redirect.
constexpr char kAllowedProtocols[] = "http,https";

struct Transfer {
  QByteArray body;
  qint64 maxBodyBytes = 0;
  bool tooLarge = false;
};

// Counts what arrives, because a server need not announce the length it sends.
size_t ReceiveBody(char* data, size_t size, size_t count, void* userData) {
  auto& transfer = *static_cast<Transfer*>(userData);
  const size_t bytes = size * count;
  if (transfer.body.size() + qint64(bytes) > transfer.maxBodyBytes) {
    transfer.tooLarge = true;
    return 0;  // anything but `bytes` aborts the transfer
  }
  transfer.body.append(data, qsizetype(bytes));
  return bytes;
}

// The address as a browser sends it: spaces and non-ASCII characters
// percent-encoded in UTF-8, which libcurl refuses raw. A page's links hold
// their addresses in that form already and pass unchanged: escapes, and a
// stray "%" among them, stay exactly as written. None for an address that is
// not absolute.
std::optional<QByteArray> RequestAddress(const QString& address) {
  const std::optional<QString> serialised = ResolveUrl(address, QString());
  if (!serialised) return std::nullopt;
  return serialised->toLatin1();  // escaped to ASCII throughout
}

// The scheme of a serialised address is in lower case.
bool IsWebAddress(const QByteArray& url) { return url.startsWith("http://") || url.startsWith("https://"); }

QString TooLargeMessage(qint64 maxBodyBytes) {
  return QStringLiteral("the page is larger than %1 bytes").arg(maxBodyBytes);
}

// Called by libcurl several times a second during a transfer, and about once
// a second while it waits.
int CheckCancelled(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const CancelToken*>(userData);
  return cancel->IsCancelled() ? 1 : 0;  // non-zero aborts the transfer
}

// The transfer's own time-out, cut short to the token's deadline so that the
// transfer ends right at it rather than at the next progress call. Never 0,
// which libcurl reads as no time-out at all.
std::chrono::milliseconds TransferTimeout(const DownloadLimits& limits, const CancelToken* cancel) {
  using std::chrono::milliseconds;
  if (!cancel) return limits.totalTimeout;
  const milliseconds remaining = std::chrono::ceil<milliseconds>(cancel->Remaining());
  return std::clamp(remaining, milliseconds(1), limits.totalTimeout);
}

struct CurlEasyDeleter {
  void operator()(CURL* handle) const { Curl().functions->easyCleanup(handle); }
};
struct CurlListDeleter {
  void operator()(curl_slist* list) const { Curl().functions->slistFreeAll(list); }
};

DownloadResult Download(const QString& address,
                        const DownloadLimits& limits,
                        const QList<QByteArray>& extraHeaders,
                        AddressSource source,
                        const CancelToken* cancel) {
  DownloadResult result;
  if (cancel && cancel->IsCancelled()) {
    result.error = QStringLiteral("the download was cancelled before it began");
    return result;
  }
  const std::optional<QByteArray> url = RequestAddress(address);
  if (!url || !IsWebAddress(*url)) {
    result.error = QStringLiteral("not an http or https address: \"%1\"").arg(address);
    return result;
  }

  const CurlLibrary& library = Curl();
  if (!library.functions) {
    result.error = library.error;
    return result;
  }
  const CurlFunctions& curl = *library.functions;
  std::unique_ptr<CURL, CurlEasyDeleter> handle(curl.easyInit());
  if (!handle) {
    result.error = QStringLiteral("the HTTP client could not be set up");
    return result;
  }
  std::unique_ptr<curl_slist, CurlListDeleter> headers(curl.slistAppend(nullptr, "Cache-Control: no-cache"));
  for (const QByteArray& header : extraHeaders) {
    curl_slist* list = curl.slistAppend(headers.get(), header.constData());
    if (!list) {
      result.error = QStringLiteral("the request headers could not be set up");
      return result;
    }
    if (!headers) headers.reset(list);  // appending to a list returns that same list
  }

  Transfer transfer;
  transfer.maxBodyBytes = limits.maxBodyBytes;
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* h = handle.get();
  curl.easySetopt(h, CURLOPT_URL, url->constData());
  curl.easySetopt(h, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  curl.easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
  curl.easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl.easySetopt(h, CURLOPT_MAXREDIRS, long(limits.maxRedirects));
  curl.easySetopt(h, CURLOPT_USERAGENT, kUserAgent);
  curl.easySetopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl.easySetopt(h, CURLOPT_ACCEPT_ENCODING, "");  // whatever libcurl can decode
  curl.easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectTimeout.count()));
  curl.easySetopt(h, CURLOPT_TIMEOUT_MS, long(TransferTimeout(limits, cancel).count()));
  // Refuses an announced length over the limit before any of the body arrives.
  curl.easySetopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBodyBytes));
  // Time-outs must not use signals: the browser downloads on a thread of its own.
  curl.easySetopt(h, CURLOPT_NOSIGNAL, 1L);
  curl.easySetopt(h, CURLOPT_WRITEFUNCTION, ReceiveBody);
  curl.easySetopt(h, CURLOPT_WRITEDATA, &transfer);
  curl.easySetopt(h, CURLOPT_ERRORBUFFER, errorText);
  ConnectionGuard guard(h, source, *url);
  if (!guard.Install()) {
    result.error = QStringLiteral("the HTTP client library is too old to check where requests go");
    return result;
  }
  if (cancel) {
    curl.easySetopt(h, CURLOPT_XFERINFOFUNCTION, CheckCancelled);
    curl.easySetopt(h, CURLOPT_XFERINFODATA, cancel);
    curl.easySetopt(h, CURLOPT_NOPROGRESS, 0L);
  }

  const CURLcode code = curl.easyPerform(h);

  curl.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
  if (const char* type = nullptr; curl.easyGetinfo(h, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
    result.contentType = type;
  if (const char* effective = nullptr;
      curl.easyGetinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
    result.finalAddress = QString::fromUtf8(effective);

  if (code != CURLE_OK) {
    if (!guard.Refusal().isEmpty())
      result.error = guard.Refusal();
    else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
      result.error = TooLargeMessage(limits.maxBodyBytes);
    else
      result.error = QString::fromUtf8(errorText[0] ? errorText : curl.easyStrerror(code));
    return result;  // a partial body is no page
  }
  result.body = std::move(transfer.body);
  if (result.status >= 400) {
    result.error = QStringLiteral("the server answered with HTTP status %1").arg(result.status);
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace

Downloader::Downloader(DownloadLimits limits, QList<QByteArray> extraHeaders, AddressSource source)
    : limits_(limits), extraHeaders_(std::move(extraHeaders)), source_(source) {}

DownloadResult Downloader::Get(const QString& address, const CancelToken* cancel) const {
  DownloadResult result = Download(address, limits_, extraHeaders_, source_, cancel);
  if (!result.ok) qCDebug(lcWeb) << "the download of" << address << "failed:" << result.error;
  return result;
}
