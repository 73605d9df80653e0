#pragma once
// One site extractor as data, and the one routine that runs any of them.

#include "extractors/MarkerCut.h"
#include "extractors/SiteExtractors.h"

#include <QLatin1StringView>
#include <optional>

enum class ExtractorShape {
  TextCut,       // render the whole page, then cut the rendered text
  MarkupCut,     // cut the raw page, then render the cut
  RawMarkupCut,  // cut the raw page and show the markup as it is
  WholePage,     // render the whole page, no cut
};

struct ExtractorRow {
  QLatin1StringView siteKey;
  SiteExtractor extract = nullptr;  // the named entry point that runs this row
  ExtractorShape shape = ExtractorShape::WholePage;
  CutRule cut;                                      // unused by the whole page
  bool cleanup = true;                              // CleanLyricsText on success
  std::optional<CutRule> secondCut = std::nullopt;  // made on the result of the first cut
};

// Fetches the selected result entry into the view and extracts the row's
// lyrics from it: extractionStatus Found with the lyrics shown, the caption set
// and the lyrics stored, or NotFound and nothing more.
void RunExtractor(const ExtractorRow& row, MainState& state, Services& services);
