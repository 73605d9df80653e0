#pragma once
// Runs a script inside a page of Debian's headless Chromium, or loads a page
// of the loopback fixture server in it, so that our HTML document can be
// compared with a browser's on the same markup or the same bytes. One browser
// launch per call: the script gets all its input at once and hands back one
// JSON value. A script's page may load nothing from anywhere (its content
// security policy allows only its own inline scripts and the markup's inline
// styles, which decide what the text shows), and host names resolve
// nowhere, so nothing the markup names is ever fetched. Header-only, as the
// benchmarks use it too and do not link the test support library.

#include <unistd.h>
#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <stdexcept>

namespace headless_chromium {

// The browser's executable, or empty when it is not installed.
inline QString ExecutablePath() {
  const QString found = QStandardPaths::findExecutable(QStringLiteral("chromium"));
  if (!found.isEmpty()) return found;
  return QFile::exists(QStringLiteral("/usr/bin/chromium")) ? QStringLiteral("/usr/bin/chromium") : QString();
}

namespace detail {

// The document of `url` once loaded and its scripts run, as the browser
// serialises it; `dir` holds the browser's profile.
inline QByteArray DumpDom(const QString& url, const QTemporaryDir& dir, int timeoutMs) {
  const QString chromium = ExecutablePath();
  if (chromium.isEmpty())
    throw std::runtime_error(
        "Chromium is not installed (Debian package \"chromium\"; scripts/setup-debian.sh "
        "installs it)");
  QStringList args = {
      QStringLiteral("--headless"),
      QStringLiteral("--disable-gpu"),
      QStringLiteral("--disable-quic"),
      QStringLiteral("--no-first-run"),
      QStringLiteral("--disable-background-networking"),
      QStringLiteral("--disable-component-update"),
      QStringLiteral("--disable-sync"),
      QStringLiteral("--disable-dev-shm-usage"),
      QStringLiteral("--no-proxy-server"),
      // Host names resolve nowhere; only the loopback fixture server is reached.
      QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"),
      QStringLiteral("--user-data-dir=") + dir.filePath(QStringLiteral("profile")),
  };
  // Chromium's sandbox refuses to run as root; as anyone else it stays on.
  if (geteuid() == 0) args.append(QStringLiteral("--no-sandbox"));
  args.append(QStringLiteral("--dump-dom"));
  args.append(url);

  QProcess process;
  process.start(chromium, args);
  if (!process.waitForStarted()) throw std::runtime_error("cannot start " + chromium.toStdString());
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    throw std::runtime_error("Chromium did not finish within " + std::to_string(timeoutMs / 1000) + " s");
  }
  const QByteArray dom = process.readAllStandardOutput();
  if (!dom.contains("<pre id=\"cantavo-output\">"))
    throw std::runtime_error("Chromium gave no result (exit code " + std::to_string(process.exitCode()) +
                             "): " + process.readAllStandardError().right(2000).toStdString());
  return dom;
}

// The JSON value that a page's script left, base64-encoded, in
// <pre id="cantavo-output">.
inline QJsonValue ReportedValue(const QByteArray& dom) {
  const QRegularExpression output(QStringLiteral("<pre id=\"cantavo-output\">([A-Za-z0-9+/=]*)</pre>"));
  const QRegularExpressionMatch match = output.match(QString::fromLatin1(dom));
  if (!match.hasMatch())
    throw std::runtime_error("Chromium's result is not base64 in <pre id=\"cantavo-output\">");

  QJsonParseError error;
  const QJsonDocument result =
      QJsonDocument::fromJson(QByteArray::fromBase64(match.captured(1).toLatin1()), &error);
  if (error.error != QJsonParseError::NoError)
    throw std::runtime_error("Chromium's result is not JSON: " + error.errorString().toStdString());
  const QJsonValue value = result.isArray() ? QJsonValue(result.array()) : QJsonValue(result.object());
  if (value.isObject() && value.toObject().contains(QStringLiteral("cantavoScriptError")))
    throw std::runtime_error(
        "the script failed in Chromium: " +
        value.toObject().value(QStringLiteral("cantavoScriptError")).toString().toStdString());
  return value;
}

}  // namespace detail

// `script` is the body of a function that sees `input` (a JSON array or
// object) as the constant INPUT and calls finish(value) once, at the end,
// with an array or object; RunScript returns that value. The script runs while the page is being parsed, in
// its <body>, so document.body exists and is displayed with the default style sheet. Throws
// std::runtime_error when the browser is missing, fails or times out, or the script throws.
inline QJsonValue RunScript(const QJsonValue& input, const QString& script, int timeoutMs = 120000) {
  QTemporaryDir dir;
  if (!dir.isValid()) throw std::runtime_error("cannot create a temporary folder for Chromium");

  // Inside a <script> element "</script" would end it; JSON allows "<" only
  // within strings, where \u003c says the same.
  if (!input.isArray() && !input.isObject())
    throw std::runtime_error("the script's input must be a JSON array or object");
  QByteArray inputJson = (input.isArray() ? QJsonDocument(input.toArray()) : QJsonDocument(input.toObject()))
                             .toJson(QJsonDocument::Compact);
  inputJson.replace("<", "\\u003c");

  const QByteArray page =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src "
      "'unsafe-inline'; style-src 'unsafe-inline'\">"
      "<script type=\"application/json\" id=\"cantavo-input\">" +
      inputJson +
      "</script></head><body><script>\n"
      "(function () {\n"
      "  function finish(value) {\n"
      "    const bytes = new TextEncoder().encode(JSON.stringify(value));\n"
      "    let binary = '';\n"
      "    for (let i = 0; i < bytes.length; i += 8192)\n"
      "      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));\n"
      "    const out = document.createElement('pre');\n"
      "    out.id = 'cantavo-output';\n"
      "    out.textContent = btoa(binary);\n"
      "    document.documentElement.appendChild(out);\n"
      "  }\n"
      "  try {\n"
      "    const INPUT = JSON.parse(document.getElementById('cantavo-input').textContent);\n" +
      script.toUtf8() +
      "\n  } catch (e) { finish({ cantavoScriptError: String(e && e.stack || e) }); }\n"
      "})();\n"
      "</script></body></html>\n";
  const QString pagePath = dir.filePath(QStringLiteral("page.html"));
  QFile pageFile(pagePath);
  if (!pageFile.open(QIODevice::WriteOnly) || pageFile.write(page) != page.size())
    throw std::runtime_error("cannot write the page for Chromium");
  pageFile.close();
  return detail::ReportedValue(detail::DumpDom(QUrl::fromLocalFile(pagePath).toString(), dir, timeoutMs));
}

// Loads `url` (a page on the loopback fixture server) as the browser's top
// document, as a user would open it, and returns what the page itself
// reported: a page that ends with <script src="/report.js"> of its fixture
// host hands over its character encoding, its body's innerText and its links
// as a.href gives them. Throws as RunScript does.
inline QJsonValue LoadPageReport(const QString& url, int timeoutMs = 120000) {
  QTemporaryDir dir;
  if (!dir.isValid()) throw std::runtime_error("cannot create a temporary folder for Chromium");
  return detail::ReportedValue(detail::DumpDom(url, dir, timeoutMs));
}

}  // namespace headless_chromium
