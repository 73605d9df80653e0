// The marker cut in each extractor shape. Input: one byte of offset (1 to 256,
// as the site table holds them), the start
// marker, NUL, the end marker, NUL, then the page.
#include "FuzzInput.h"
#include "extractors/ExtractorRow.h"
#include "html/engine/InnerText.h"

#include <cstdlib>

namespace {
QString Render(const QString& markup) {
  return QString::fromStdString(render::BodyInnerText(markup.toStdString()));
}

void RunShape(ExtractorShape shape, const CutRule& rule, QString text) {
  const QString before = text;
  if (shape == ExtractorShape::TextCut || shape == ExtractorShape::WholePage) text = Render(text);
  const QString page = text;
  if (shape != ExtractorShape::WholePage) {
    if (!CutBetweenMarkers(text, rule)) {
      if (text != page) std::abort();  // a failed cut leaves the text as it was
      return;
    }
    if (text.size() > page.size()) std::abort();
  }
  if (shape == ExtractorShape::MarkupCut) text = Render(text);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const QByteArray input = FuzzBytes(data + 1, size - 1);
  const qsizetype startEnd = input.indexOf('\0');
  if (startEnd < 1) return 0;
  const qsizetype endEnd = input.indexOf('\0', startEnd + 1);
  if (endEnd <= startEnd + 1) return 0;
  // Markers are ASCII, as every row of the site table has them.
  const QByteArray start = input.left(startEnd);
  const QByteArray end = input.mid(startEnd + 1, endEnd - startEnd - 1);
  for (const char c : start + end) {
    if (static_cast<unsigned char>(c) > 0x7f) return 0;
  }
  const CutRule rule{QLatin1StringView(start), qsizetype(data[0]) + 1, QLatin1StringView(end)};
  const QString page = QString::fromUtf8(input.mid(endEnd + 1));
  for (const ExtractorShape shape : {ExtractorShape::TextCut, ExtractorShape::MarkupCut,
                                     ExtractorShape::RawMarkupCut, ExtractorShape::WholePage})
    RunShape(shape, rule, page);
  return 0;
}
