#pragma once
#include <QByteArray>
#include <QString>

struct MainState;
class Downloader;

// Puts the page of the selected result entry into the lyrics view.
// A failed download leaves the view as it was and returns false, so that an
// empty page that did arrive can be told from one that did not; a page that
// cannot be read back throws (the extractor turns that into "False").
class PageFetcher {
public:
  virtual ~PageFetcher() = default;
  virtual bool FetchResultPage(MainState& state) = 0;
};

// Downloads `address` into `localFile`; true on success. `contentType`, when
// given, receives the response's Content-Type for decoding the page.
bool DownloadToFile(const Downloader& downloader, const QString& address, const QString& localFile,
                    QByteArray* contentType = nullptr);

// The real fetch: a private temporary file per download, removed afterwards.
class WebPageFetcher : public PageFetcher {
public:
  explicit WebPageFetcher(const Downloader& downloader) : downloader_(downloader) {}
  bool FetchResultPage(MainState& state) override;

private:
  const Downloader& downloader_;
};
