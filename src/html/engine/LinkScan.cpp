/*
 * Parses the page into a tree that lasts only for the call, and copies each href found into an
 * owned string.
 */
#include "html/engine/LinkScan.h"

#include "html/engine/ElementBox.h"
#include "html/engine/ParsedHtml.h"
#include "html/engine/TreeWalk.h"

namespace render {

RawLinks ScanLinks(std::string_view utf8Page) {
  const ParsedHtml parsed = ParsedHtml::Document(utf8Page);
  RawLinks links;
  WalkTree(parsed.DocumentNode(), [&links](const GumboNode& node) {
    if (node.type != GUMBO_NODE_ELEMENT || node.v.element.tag_namespace != GUMBO_NAMESPACE_HTML) return true;
    const GumboTag tag = node.v.element.tag;
    const char* href = AttributeValue(node, "href");
    if (href && (tag == GUMBO_TAG_A || tag == GUMBO_TAG_AREA)) links.hrefs.emplace_back(href);
    // The flag, not the string, records the first base, so an empty href still keeps later ones
    // out.
    if (href && tag == GUMBO_TAG_BASE && !links.hasBase) {
      links.hasBase = true;
      links.baseHref = href;
    }
    return true;
  });
  return links;
}

}  // namespace render
