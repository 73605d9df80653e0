#pragma once
// The known lyrics sites in the order in which the result walk tests their
// keys; a key matches only when it equals an entry's site key exactly.

#include "extractors/SiteExtractors.h"

#include <QLatin1StringView>
#include <span>

struct SiteTableRow {
  QLatin1StringView siteKey;
  SiteExtractor extract = nullptr;
};

std::span<const SiteTableRow> SiteTable();
