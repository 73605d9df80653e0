// Page decoding of any bytes under any Content-Type: the first input line is the header value.
#include "FuzzInput.h"
#include "html/HtmlDocument.h"
#include "html/PageDecoding.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray input = FuzzBytes(data, size);
  const qsizetype newline = input.indexOf('\n');
  const QByteArray contentType = newline < 0 ? QByteArray() : input.left(newline);
  const QByteArray page = newline < 0 ? input : input.mid(newline + 1);
  const PageDecoding::PageEncoding encoding = PageDecoding::SniffPageEncoding(page, contentType);
  if (encoding.name.isEmpty() || encoding.bomLength < 0 || encoding.bomLength > page.size()) std::abort();
  const QString text = HtmlDocument::DecodePage(page, contentType);
  // Whatever the bytes, the text holds no lone surrogates.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && (i + 1 == text.size() || !text[i + 1].isLowSurrogate())) std::abort();
    if (c.isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate())) std::abort();
  }
  return 0;
}
