// The link scan of any page, and every href it finds resolved against a page address.
#include "FuzzInput.h"
#include "html/UrlResolution.h"
#include "html/engine/LinkScan.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const render::RawLinks links = render::ScanLinks(FuzzView(data, size));
  const QString page = QStringLiteral("http://www.example-lyrics.test/lyrics/a/page.html?q=1#top");
  QString base = page;
  if (links.hasBase) base = ResolveUrl(QString::fromStdString(links.baseHref), page).value_or(page);
  for (const std::string& href : links.hrefs) {
    const auto resolved = ResolveUrl(QString::fromStdString(href), base);
    // A resolved address is absolute: it always has a scheme before a colon.
    if (resolved && resolved->indexOf(u':') <= 0) std::abort();
  }
  return 0;
}
