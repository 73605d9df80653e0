#pragma once
// GoogleTest prints a QString in its messages as quoted UTF-8 text, not as the
// bytes of its characters, and an extraction status as its word.
#include "core/ExtractionStatus.h"

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline void PrintTo(ExtractionStatus status, std::ostream* out) {
  *out << '"' << ExtractionStatusWord(status).data() << '"';
}
