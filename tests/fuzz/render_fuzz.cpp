// innerText of any markup, style sheets and style attributes among it: it
// must end, with CR LF line ends only. (Its UTF-8 is checked where it is read:
// gumbo writes a stray byte for a numeric character reference beyond
// U+10FFFF, which the reading side turns into U+FFFD.)
#include "FuzzInput.h"
#include "html/engine/InnerText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Markup reaches the engine as UTF-8 made from a decoded page.
  const std::string text = render::BodyInnerText(FuzzText(data, size).toStdString());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) std::abort();
  }
  return 0;
}
