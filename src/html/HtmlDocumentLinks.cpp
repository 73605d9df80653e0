// A page's link list as a browser's document.links gives it: the hrefs as
// the parser found them, each made absolute against the document's base.
#include "html/HtmlDocument.h"
#include "html/RenderIsolation.h"
#include "html/UrlResolution.h"

QStringList HtmlDocument::Links(const QString& page, const QString& pageAddress, const QByteArray& pageEncoding) {
  const render::RawLinks raw = ScanLinksIsolated(page);
  // A <base href> that does not resolve leaves the page's own address as the
  // base. Chromium writes the query of a base in UTF-8 whatever the page's
  // encoding; only the links' own queries are written in it.
  const QString base =
      raw.hasBase ? ResolveUrl(QString::fromStdString(raw.baseHref), pageAddress).value_or(pageAddress) : pageAddress;
  QStringList links;
  links.reserve(qsizetype(raw.hrefs.size()));
  for (const std::string& href : raw.hrefs) {
    const QString written = QString::fromStdString(href);
    links.append(ResolveUrl(written, base, pageEncoding).value_or(written));
  }
  return links;
}
