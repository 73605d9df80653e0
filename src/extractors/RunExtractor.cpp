#include "extractors/ExtractorRow.h"

#include "core/ControlCharacters.h"
#include "core/MainState.h"
#include "core/MessageBox.h"
#include "core/ProperCase.h"
#include "core/Services.h"
#include "extractors/ExtractorsLog.h"
#include "extractors/LyricsTextCleanup.h"
#include "extractors/PageFetcher.h"
#include "html/HtmlDocument.h"
#include "store/LyricsStore.h"

#include <exception>
#include <utility>

namespace {
// Reports "False" and says why in the trace.
void Fail(const ExtractorRow& row, MainState& state, const char* why) {
  qCDebug(lcExtractors) << "the" << row.siteKey << "extractor found no lyrics on"
                        << state.resultLinks.selectedLink() << "-" << why;
  state.extractionStatus = ExtractionStatus::NotFound;
}

bool Cut(const ExtractorRow& row, QString& text) {
  return CutBetweenMarkers(text, row.cut) && (!row.secondCut || CutBetweenMarkers(text, *row.secondCut));
}

// The shape's steps on the view text, rendering once at most; false when a cut
// finds no end marker. Every step writes straight back into the view, so a
// failure leaves the text of the last step that was done.
bool RunShape(const ExtractorRow& row, QString& text) {
  const bool rendersPage = row.shape == ExtractorShape::TextCut || row.shape == ExtractorShape::WholePage;
  const bool cuts = row.shape != ExtractorShape::WholePage;
  const bool rendersCut = row.shape == ExtractorShape::MarkupCut;

  if (rendersPage) text = HtmlDocument::RenderInnerText(text);
  if (cuts && !Cut(row, text)) return false;
  if (rendersCut) text = HtmlDocument::RenderInnerText(text);
  return true;
}
}  // namespace

void RunExtractor(const ExtractorRow& row, MainState& state, Services& services) {
  try {
    state.lyricsView.text = QString();
    // A download that failed is a failure for every shape: the whole page
    // would otherwise take the empty view for lyrics and store an empty file,
    // after which the song would never be searched again.
    if (!services.fetcher.FetchResultPage(state)) return Fail(row, state, "the page did not download");
    state.extractionStatus = ExtractionStatus::Found;
    if (!RunShape(row, state.lyricsView.text)) return Fail(row, state, "no end marker after the cut start");
    state.lyricsView.text = WithoutControlCharacters(std::move(state.lyricsView.text));
    // Nor are lyrics that are empty or only white space (an empty page, an
    // end marker right at the cut start) any lyrics: stored, they would stand
    // for the song's lyrics for good.
    if (state.lyricsView.text.trimmed().isEmpty()) return Fail(row, state, "the lyrics are empty");
    if (row.cleanup) CleanLyricsText(state.lyricsView.text);
    state.caption = ProperCase(state.currentSongKey);
    // A failed save is told, and the lyrics stay shown as found.
    if (const std::optional<StoreFailure> failure =
            services.store.Save(state.currentSongKey, state.lyricsView.text))
      services.messages.ShowSaveFailure(*failure);
    state.lyricsView.pointer = PointerShape::Default;
  } catch (const std::exception& error) {
    // Whatever fails on the way (the renderer, memory) only sends the result
    // walk on to the next entry.
    Fail(row, state, error.what());
  } catch (...) {
    Fail(row, state, "an error of unknown type");
  }
}
