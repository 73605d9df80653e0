/*
 * Downloads the selected link under the shared cancel token and replaces the view's text only
 * after the download has succeeded.
 */
#include "extractors/PageFetcher.h"

#include "core/MainState.h"
#include "html/HtmlDocument.h"
#include "web/Downloader.h"

bool WebPageFetcher::FetchResultPage(MainState& state) {
  const DownloadResult download = downloader_.Get(state.resultLinks.selectedLink(), &Cancellation());
  if (!download.ok) return false;
  state.lyricsView.text = HtmlDocument::DecodePage(download.body, download.contentType);
  return true;
}
