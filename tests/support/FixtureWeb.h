#pragma once
// The loopback fixture web server (tools/fixture-web/fixture_web.py) for one
// test: serves tests/fixtures/web/<host>/<path>, with the fault modes that its
// docstring lists, on a port of its own, so tests may run in parallel.

#include "support/ScopedEnv.h"
#include "web/Downloader.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

class FixtureWeb {
public:
  // Starts the server on a free loopback port and waits until it accepts
  // connections. Throws std::runtime_error when it cannot be started.
  explicit FixtureWeb(const QString& root = QStringLiteral(CANTAVO_FIXTURES_DIR "/web"));
  // The same, logging a line per request to `logFile` (see RequestLog).
  FixtureWeb(const QString& root, const QString& logFile);
  ~FixtureWeb();
  FixtureWeb(const FixtureWeb&) = delete;
  FixtureWeb& operator=(const FixtureWeb&) = delete;

  quint16 Port() const { return port_; }

  // "http://127.0.0.1:PORT", without a final "/".
  QString BaseUrl() const;

  // The address of `path` (starting with "/", query allowed) of fixture host
  // `host`, reached without a proxy: the host folder is the first path segment.
  // UrlFor("faults.test", "/__status/404") also reaches the fault modes.
  QString UrlFor(const QString& host, const QString& path) const;

  // The value for http_proxy under which real-looking addresses such as
  // http://www.site.test/a.html reach the fixture pages.
  QByteArray ProxyUrl() const;

  // The requests served so far, a line each with the request line in quotes;
  // "" when the server keeps no log.
  QByteArray RequestLog() const;

private:
  QProcess process_;
  quint16 port_ = 0;
  QString logFile_;
};

// A server of this machine that pages must never reach: a fixture server
// whose log shows every request it answered.
class CanaryWeb {
public:
  CanaryWeb();
  quint16 Port() const { return web_->Port(); }
  // "http://127.0.0.1:PORT/faults.test" + `path`: a page it serves.
  QString UrlFor(const QString& path) const { return web_->UrlFor(QStringLiteral("faults.test"), path); }
  QByteArray Requests() const { return web_->RequestLog(); }

private:
  QTemporaryDir folder_;
  std::unique_ptr<FixtureWeb> web_;
};

// Sets the proxy variables that libcurl reads, for this process and the
// programs it starts, and puts the old ones back at the end of the scope:
// plain-http downloads go through `httpProxy`, or straight to their hosts
// without it, whatever proxy the surrounding environment names.
class ScopedProxy {
public:
  explicit ScopedProxy(std::optional<QByteArray> httpProxy);

private:
  ScopedEnv http_;
  ScopedEnv https_, httpsUpper_;
  ScopedEnv all_, allUpper_;
  ScopedEnv no_, noUpper_;
};

// The bytes of a fixture file, given relative to tests/fixtures/web.
QByteArray FixtureWebBytes(const QString& relativePath);

// Limits short enough that stalls and oversized bodies end quickly in a test.
DownloadLimits ShortDownloadLimits();
