/*
 * Runs the Python fixture server as a child process for the lifetime of the object and builds the
 * addresses under which tests reach it. The constructor returns only once the server has printed
 * its port, which the addresses and the proxy value are then made from. ScopedProxy sends this
 * process's downloads through such a server, and CanaryWeb reads the server's log to show what was
 * requested.
 */
#include "support/FixtureWeb.h"

#include <gtest/gtest.h>
#include <QFile>
#include <stdexcept>

namespace {

constexpr int kStartMilliseconds = 20'000;  // generous: the machine may be busy with ctest -j
constexpr int kStopMilliseconds = 5'000;

}  // namespace

FixtureWeb::FixtureWeb(const QString& root) : FixtureWeb(root, QString()) {}

FixtureWeb::FixtureWeb(const QString& root, const QString& logFile) : logFile_(logFile) {
  // Errors of the server go straight to the test's own error output. Standard
  // input stays a pipe: when this process dies, the server sees it close and ends.
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList args{QStringLiteral(CANTAVO_SOURCE_DIR "/tools/fixture-web/fixture_web.py"),
                   QStringLiteral("--root"), root, QStringLiteral("--watch-stdin")};
  if (!logFile.isEmpty()) args << QStringLiteral("--log") << logFile;
  process_.start(QStringLiteral("python3"), args);
  if (!process_.waitForStarted(kStartMilliseconds))
    throw std::runtime_error("fixture web server not started: " + process_.errorString().toStdString());

  // The server prints its port once it accepts connections.
  while (!process_.canReadLine()) {
    // When this throws, ~FixtureWeb does not run; the QProcess member's own destructor kills the
    // server.
    if (!process_.waitForReadyRead(kStartMilliseconds))
      throw std::runtime_error("fixture web server gave no port (its errors are above)");
  }
  bool isNumber = false;
  // toUShort also refuses numbers above 65535, so port_ is a usable port once the constructor has
  // returned.
  port_ = process_.readLine().trimmed().toUShort(&isNumber);
  if (!isNumber || port_ == 0) throw std::runtime_error("fixture web server printed no port number");
}

FixtureWeb::~FixtureWeb() {
  process_.terminate();
  if (!process_.waitForFinished(kStopMilliseconds)) {
    process_.kill();
    process_.waitForFinished(kStopMilliseconds);
  }
}

QString FixtureWeb::BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

QString FixtureWeb::UrlFor(const QString& host, const QString& path) const {
  return BaseUrl() + QLatin1Char('/') + host + path;
}

QByteArray FixtureWeb::ProxyUrl() const { return BaseUrl().toLatin1(); }

QByteArray FixtureWeb::RequestLog() const {
  QFile log(logFile_);
  return !logFile_.isEmpty() && log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

// The log lies in folder_, which is declared before web_: the folder exists when the path is
// built, and the server ends before the folder is removed.
CanaryWeb::CanaryWeb()
    : web_(std::make_unique<FixtureWeb>(QStringLiteral(CANTAVO_FIXTURES_DIR "/web"),
                                        folder_.path() + QStringLiteral("/requests.log"))) {}

// std::nullopt stands for a variable that is not set. Each name is cleared in both spellings
// except http_proxy, which libcurl reads in lower case only.
ScopedProxy::ScopedProxy(std::optional<QByteArray> httpProxy)
    : http_("http_proxy", httpProxy),
      https_("https_proxy", std::nullopt),
      httpsUpper_("HTTPS_PROXY", std::nullopt),
      all_("all_proxy", std::nullopt),
      allUpper_("ALL_PROXY", std::nullopt),
      no_("no_proxy", std::nullopt),
      noUpper_("NO_PROXY", std::nullopt) {}

QByteArray FixtureWebBytes(const QString& relativePath) {
  QFile file(QStringLiteral(CANTAVO_FIXTURES_DIR "/web/") + relativePath);
  // A missing file fails the test without stopping it; the caller then gets empty bytes.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString();
  return file.readAll();
}

DownloadLimits ShortDownloadLimits() {
  using namespace std::chrono_literals;
  DownloadLimits limits;
  limits.connectTimeout = 2s;
  limits.totalTimeout = 1s;
  limits.maxBodyBytes = 1000;
  return limits;
}
