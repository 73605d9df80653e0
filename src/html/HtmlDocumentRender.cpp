// The render half of the HTML document: the parser runs in the helper process.
#include "html/HtmlDocument.h"
#include "html/RenderIsolation.h"

QString HtmlDocument::RenderInnerText(const QString& markup) { return RenderInnerTextIsolated(markup); }
