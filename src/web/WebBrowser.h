#pragma once
// The real results-page browser: a background GET through the Downloader,
// reported back on the UI thread. Needs the application object and its event
// loop, which delivers the reports.

#include "web/Browser.h"
#include "web/Downloader.h"
#include "web/LatestOnlyTask.h"

#include <QObject>
#include <memory>

class WebBrowser : public QObject, public Browser {
public:
  explicit WebBrowser(DownloadLimits limits = {}, QObject* parent = nullptr);

  // Starts loading `address`, the search address of the settings, and returns
  // at once: its own host and port may be a server of this machine or its
  // network (AddressSource::Settings). A load still running is
  // superseded: only the newest navigation is ever reported.
  void Navigate(const QString& address) override;
  bool Busy() const override { return load_.Running(); }
  QString LocationURL() const override { return location_; }
  const void* Application() const override { return this; }
  QStringList DocumentLinks() const override;

private:
  void Report(const QString& address, const DownloadResult& result);

  std::shared_ptr<const Downloader> downloader_;
  LatestOnlyTask<DownloadResult> load_;
  QString location_ = QStringLiteral("http:///");
  QString page_;             // the loaded page, decoded
  QByteArray pageEncoding_;  // what it was decoded from: link queries are written in it
};
