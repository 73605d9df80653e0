#pragma once
#include "web/CancelToken.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>

// Blocking HTTP client used for every page download (libcurl): redirects
// followed, the standard proxy variables honoured, a desktop browser's
// User-Agent, "Cache-Control: no-cache", and hard limits. Only http and https
// addresses are fetched, also as redirect targets. Get may be called from
// several threads at once.
//
// No request goes to this machine or its local network (see LocalAddresses.h),
// judged on the address actually connected, after name resolution and at
// every redirect, except where AddressSource allows it and when the request
// goes through a proxy of the environment: the connection is then the proxy's.
struct DownloadLimits {
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds totalTimeout{30'000};
  qint64 maxBodyBytes = 16 * 1024 * 1024;
  int maxRedirects = 10;
};

struct DownloadResult {
  bool ok = false;         // a whole body arrived with a status below 400
  QByteArray body;         // the page, or the error page of a status >= 400;
                           // empty when the transfer itself failed
  QByteArray contentType;  // the final response's Content-Type header, as sent
  QString finalAddress;    // after redirects
  long status = 0;         // HTTP status, 0 when none arrived
  QString error;           // why it failed, for people
};

// Where the addresses a Downloader is given come from.
enum class AddressSource {
  // Links of pages, and so no local server at all.
  Page,
  // The program's settings (the search host, LRCLIB), which may name a server
  // of this machine or its network: the requested address's own host and port
  // may be local, any other host a redirect leads to may not.
  Settings,
};

class Downloader {
public:
  // `extraHeaders` ("Name: value") go with every request, besides the fixed ones.
  explicit Downloader(DownloadLimits limits = {},
                      QList<QByteArray> extraHeaders = {},
                      AddressSource source = AddressSource::Page);
  virtual ~Downloader() = default;
  // A transfer whose `cancel` token is cancelled by hand ends within about a
  // second as a failure, and one whose deadline passes ends at the deadline,
  // so a superseded, abandoned or overdue download never holds anything up.
  // Under a token that is cancelled already nothing is sent.
  virtual DownloadResult Get(const QString& address, const CancelToken* cancel = nullptr) const;

private:
  DownloadLimits limits_;
  QList<QByteArray> extraHeaders_;
  AddressSource source_;
};
