// A page's link list as a browser's document.links gives it: the hrefs as
// the parser found them, each made absolute against the document's base.
#include "html/HtmlDocument.h"
#include "html/HtmlLog.h"
#include "html/RenderIsolation.h"
#include "html/UrlResolution.h"

QStringList HtmlDocument::Links(const QString& page,
                                const QString& pageAddress,
                                const QByteArray& pageEncoding) {
  const render::RawLinks raw = ScanLinksIsolated(page);
  // A <base href> that does not resolve leaves the page's own address as the
  // base. Chromium writes the query of a base in UTF-8 whatever the page's
  // encoding; only the links' own queries are written in it.
  QString base = pageAddress;
  if (raw.hasBase) {
    const QString written = QString::fromStdString(raw.baseHref);
    if (const std::optional<QString> resolved = ResolveUrl(written, pageAddress))
      base = *resolved;
    else
      qCDebug(lcHtml) << "the <base href>" << written << "does not resolve; links resolve against"
                      << pageAddress;
  }
  QStringList links;
  links.reserve(qsizetype(raw.hrefs.size()));
  for (const std::string& href : raw.hrefs) {
    const QString written = QString::fromStdString(href);
    if (const std::optional<QString> resolved = ResolveUrl(written, base, pageEncoding)) {
      links.append(*resolved);
    } else {
      qCDebug(lcHtml) << "link" << written << "does not resolve against" << base << "and is kept as written";
      links.append(written);
    }
  }
  return links;
}
