#pragma once
// Where the lookup of the current song stands: Pending from the moment a web
// search is sent until an extractor (or LRCLIB) decides, then Found or NotFound.

#include <QLatin1StringView>

enum class ExtractionStatus { Pending, Found, NotFound };

// The word that logs and test output show for a status: "", "True" or "False".
constexpr QLatin1StringView ExtractionStatusWord(ExtractionStatus status) {
  switch (status) {
    case ExtractionStatus::Found:
      return QLatin1StringView("True");
    case ExtractionStatus::NotFound:
      return QLatin1StringView("False");
    case ExtractionStatus::Pending:
      break;
  }
  return QLatin1StringView("");
}
