/*
 * Decides whether a request may go out to the address libcurl has just connected to. The
 * constructor records the endpoint asked for and the environment's proxies, and Install registers
 * Check, which hands each connection to Allowed. Destinations that are not local pass; a local one
 * passes only as the endpoint the settings named or as a proxy. A refusal aborts the transfer and
 * leaves its reason in refusal_. The guard calls libcurl through the table of Curl(), so it must
 * be built only after that table has loaded.
 */
#include "web/ConnectionGuard.h"

#include "core/Ascii.h"
#include "web/CurlLibrary.h"
#include "web/LocalAddresses.h"

#include <netdb.h>
#include <sys/socket.h>
#include <algorithm>
#include <cstdlib>
#include <memory>

#if LIBCURL_VERSION_NUM < 0x075000
#error "the connection check needs CURLOPT_PREREQFUNCTION, libcurl 7.80 or later"
#endif

namespace {

struct CurlUrlDeleter {
  void operator()(CURLU* url) const { Curl().functions->urlCleanup(url); }
};
// Text from curl_url_get belongs to libcurl's allocator and must go back through curl_free.
struct CurlTextDeleter {
  void operator()(char* text) const { Curl().functions->free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

// Null when the address lacks the part as well as when reading it fails; callers treat both alike.
CurlText UrlPart(CURLU* url, CURLUPart part, unsigned int flags) {
  char* text = nullptr;
  if (Curl().functions->urlGet(url, part, &text, flags) != CURLUE_OK) return nullptr;
  return CurlText(text);
}

std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return ascii::ToLower(c); });
  return text;
}

// The variables libcurl takes its proxies from; http_proxy has no upper-case
// twin, which libcurl ignores for http.
constexpr const char* kProxyVariables[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                           "ALL_PROXY"};

// A proxy as libcurl reads the variable: "http://" when no scheme is given,
// port 1080 when none is given (443 for an https proxy).
std::optional<Endpoint> ProxyEndpoint(const CurlFunctions& curl, const char* value) {
  // The non-support flag lets proxy schemes that libcurl cannot transfer with, such as socks5, be
  // parsed too.
  std::unique_ptr<CURLU, CurlUrlDeleter> url(curl.url());
  if (!url || curl.urlSet(url.get(), CURLUPART_URL, value, CURLU_NON_SUPPORT_SCHEME | CURLU_DEFAULT_SCHEME) !=
                  CURLUE_OK)
    return std::nullopt;
  const CurlText host = UrlPart(url.get(), CURLUPART_HOST, 0);
  if (!host || !*host) return std::nullopt;
  Endpoint endpoint{LowerCase(host.get())};
  if (const CurlText port = UrlPart(url.get(), CURLUPART_PORT, 0)) {
    endpoint.port = std::strtol(port.get(), nullptr, 10);
  } else {
    const CurlText scheme = UrlPart(url.get(), CURLUPART_SCHEME, 0);
    endpoint.port = scheme && LowerCase(scheme.get()) == "https" ? 443 : 1080;
  }
  return endpoint;
}

// libcurl gives an IPv6 host as "[::1]", but getaddrinfo takes it only as "::1".
std::string WithoutBrackets(const std::string& host) {
  return host.size() >= 2 && host.front() == '[' && host.back() == ']' ? host.substr(1, host.size() - 2)
                                                                       : host;
}

// Whether `host`, a proxy's numeric address or its name, stands for `ip`.
bool HostHasAddress(const std::string& host, const char* ip) {
  const std::string name = WithoutBrackets(host);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // A name that does not resolve matches nothing, so a failed lookup never lets a connection
  // through.
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) return false;
  bool matches = false;
  // A name may have several addresses, and one match is enough. The loop ends through its
  // condition rather than a return, so that the list is freed on every path.
  for (const addrinfo* entry = found; entry && !matches; entry = entry->ai_next) {
    char text[NI_MAXHOST] = {};
    if (getnameinfo(entry->ai_addr, entry->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0)
      matches = SameAddress(text, ip);
  }
  freeaddrinfo(found);
  return matches;
}

}  // namespace

std::optional<Endpoint> EndpointOf(const char* address) {
  const CurlFunctions* curl = Curl().functions;
  if (!curl) return std::nullopt;
  std::unique_ptr<CURLU, CurlUrlDeleter> url(curl->url());
  if (!url || curl->urlSet(url.get(), CURLUPART_URL, address, 0) != CURLUE_OK) return std::nullopt;
  const CurlText host = UrlPart(url.get(), CURLUPART_HOST, 0);
  const CurlText port = UrlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!host || !port) return std::nullopt;
  return Endpoint{LowerCase(host.get()), std::strtol(port.get(), nullptr, 10)};
}

ConnectionGuard::ConnectionGuard(CURL* handle, AddressSource source, const QByteArray& address)
    : handle_(handle), source_(source), requested_(EndpointOf(address.constData())) {
  for (const char* variable : kProxyVariables) {
    const char* value = std::getenv(variable);
    // A variable set to nothing counts as unset.
    if (!value || !*value) continue;
    if (std::optional<Endpoint> proxy = ProxyEndpoint(*Curl().functions, value))
      proxies_.push_back(std::move(*proxy));
  }
}

// The handle keeps a plain pointer to this object, which is why the guard can be neither copied
// nor moved.
bool ConnectionGuard::Install() {
  const CurlFunctions& curl = *Curl().functions;
  return curl.easySetopt(handle_, CURLOPT_PREREQFUNCTION, &ConnectionGuard::Check) == CURLE_OK &&
         curl.easySetopt(handle_, CURLOPT_PREREQDATA, this) == CURLE_OK;
}

// Static, because libcurl takes a plain function pointer; the object comes back as the PREREQDATA
// pointer.
int ConnectionGuard::Check(void* guard, char* connectedIp, char*, int connectedPort, int) {
  return static_cast<ConnectionGuard*>(guard)->Allowed(connectedIp, connectedPort) ? CURL_PREREQFUNC_OK
                                                                                   : CURL_PREREQFUNC_ABORT;
}

// A connection to a proxy's own address and port is the proxy's, whatever the
// address asked for: the proxy, set by the user, decides where that goes.
bool ConnectionGuard::IsProxy(const char* connectedIp, long connectedPort) const {
  return std::any_of(proxies_.begin(), proxies_.end(), [&](const Endpoint& proxy) {
    // The port is compared first, so that the name lookup, which may block, runs only for a proxy
    // on that port.
    return proxy.port == connectedPort && HostHasAddress(proxy.host, connectedIp);
  });
}

bool ConnectionGuard::Allowed(const char* connectedIp, long connectedPort) {
  const char* current = nullptr;
  // This request's address, redirects followed.
  Curl().functions->easyGetinfo(handle_, CURLINFO_EFFECTIVE_URL, &current);
  const std::optional<Endpoint> target = current ? EndpointOf(current) : std::nullopt;
  // Either sign is enough: the address reached, or a localhost name in the address asked for.
  const bool local = IsLocalAddress(connectedIp) || (target && IsLocalhostName(target->host));
  if (!local) return true;
  if (source_ == AddressSource::Settings && target && requested_ && target->host == requested_->host &&
      target->port == requested_->port)
    return true;
  if (IsProxy(connectedIp, connectedPort)) return true;
  refusal_ = QStringLiteral("no request sent to %1 (%2 port %3): an address of this machine or its network")
                 .arg(QString::fromStdString(target ? target->host : std::string("?")),
                      QString::fromLatin1(connectedIp), QString::number(connectedPort));
  return false;
}
