// The lyrics text cleanup on any text: it only ever removes characters.
#include "FuzzInput.h"
#include "extractors/LyricsTextCleanup.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString original = FuzzText(data, size);
  QString text = original;
  CleanLyricsText(text);
  if (text.size() > original.size()) std::abort();
  return 0;
}
