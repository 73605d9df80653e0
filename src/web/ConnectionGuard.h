#pragma once
// The check that every request of a transfer, the first and each redirect,
// may go out over the connection libcurl has made for it: no request to this
// machine or its local network but as Downloader.h allows. Run by libcurl
// after it has connected (so after name resolution, on the very address it
// reached) and before it sends the request.

#include "web/Downloader.h"

#include <curl/curl.h>
#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <vector>

struct Endpoint {
  std::string host;  // as an address spells it, in lower case; an IPv6 literal in brackets
  long port = 0;
};

// The host and port of an absolute address, the scheme's default port when it
// names none. None for an address that libcurl cannot read.
std::optional<Endpoint> EndpointOf(const char* address);

class ConnectionGuard {
public:
  // `address` is the serialised address asked for. Reads the proxies of the
  // environment now, as libcurl does when the transfer starts.
  ConnectionGuard(CURL* handle, AddressSource source, const QByteArray& address);
  ConnectionGuard(const ConnectionGuard&) = delete;
  ConnectionGuard& operator=(const ConnectionGuard&) = delete;

  // Makes libcurl run the check; the guard must outlive the transfer. False
  // when this libcurl cannot run it (older than 7.80).
  bool Install();
  // Why a request was not sent; empty while none was refused.
  const QString& Refusal() const { return refusal_; }

private:
  static int Check(void* guard, char* connectedIp, char* localIp, int connectedPort, int localPort);
  bool Allowed(const char* connectedIp, long connectedPort);
  bool IsProxy(const char* connectedIp, long connectedPort) const;

  CURL* handle_;
  AddressSource source_;
  std::optional<Endpoint> requested_;
  std::vector<Endpoint> proxies_;
  QString refusal_;
};
