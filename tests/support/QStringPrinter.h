#pragma once
// GoogleTest prints a QString in its messages as quoted UTF-8 text, not as the
// bytes of its characters.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
