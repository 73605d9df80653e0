#include "extractors/PageFetch.h"

#include "core/MainState.h"
#include "web/Downloader.h"
#include "html/HtmlDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <stdexcept>

bool DownloadToFile(const Downloader& downloader, const QString& address, const QString& localFile,
                    QByteArray* contentType) {
  const DownloadResult download = downloader.Get(address);
  if (!download.ok) return false;

  QFile file(localFile);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const bool written = file.write(download.body) == download.body.size() && file.flush();
  file.close();
  if (!written || file.error() != QFileDevice::NoError) {
    file.remove();  // half a page under the asked-for name would pass for the page
    return false;
  }
  if (contentType) *contentType = download.contentType;
  return true;
}

bool WebPageFetcher::FetchResultPage(MainState& state) {
  const QString link = state.resultatlista.SelectedText();

  // A file of our own in the user's temporary folder: the current folder may
  // not be writable, and a fixed name in a shared folder could be planted by
  // another user. QTemporaryFile creates it with a unique name, readable by
  // its owner only, and removes it when it goes out of scope, whether the
  // page was read or reading failed. A temporary folder that does not exist
  // comes back as "", which must not become the root folder; nowhere to
  // download to is a failed download.
  const QString folder = QDir::tempPath();
  if (folder.isEmpty()) return false;
  QTemporaryFile pageFile(folder + QStringLiteral("/cantavo-page-XXXXXX.htm"));
  if (!pageFile.open()) return false;
  pageFile.close();

  QByteArray contentType;
  if (!DownloadToFile(downloader_, link, pageFile.fileName(), &contentType)) return false;

  QFile reader(pageFile.fileName());
  if (!reader.open(QIODevice::ReadOnly))
    throw std::runtime_error("the downloaded page cannot be opened: " + reader.errorString().toStdString());
  const QByteArray bytes = reader.readAll();
  if (reader.error() != QFileDevice::NoError)
    throw std::runtime_error("the downloaded page cannot be read: " + reader.errorString().toStdString());
  reader.close();

  state.kjelde.Text = HtmlDocument::DecodePage(bytes, contentType);
  return true;
}
