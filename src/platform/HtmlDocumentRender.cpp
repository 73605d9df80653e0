// The render half of the HTML document: the parser runs in the helper process.
#include "platform/HtmlDocument.h"
#include "platform/RenderIsolation.h"

QString HtmlDocument::RenderInnerText(const QString& markup) { return RenderInnerTextIsolated(markup); }
