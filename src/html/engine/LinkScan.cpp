#include "html/engine/LinkScan.h"

#include "html/engine/ElementBox.h"
#include "html/engine/ParsedHtml.h"

#include <vector>

namespace render {

RawLinks ScanLinks(std::string_view utf8Page) {
  const ParsedHtml parsed = ParsedHtml::Document(utf8Page);
  RawLinks links;
  // Iterative: markup may nest a million deep. <template> nodes are never
  // entered: their contents belong to no document.
  std::vector<const GumboNode*> stack{&parsed.DocumentNode()};
  while (!stack.empty()) {
    const GumboNode& node = *stack.back();
    stack.pop_back();
    const GumboVector* children = nullptr;
    if (node.type == GUMBO_NODE_DOCUMENT) {
      children = &node.v.document.children;
    } else if (node.type == GUMBO_NODE_ELEMENT) {
      children = &node.v.element.children;
      if (node.v.element.tag_namespace == GUMBO_NAMESPACE_HTML) {
        const GumboTag tag = node.v.element.tag;
        const char* href = AttributeValue(node, "href");
        if (href && (tag == GUMBO_TAG_A || tag == GUMBO_TAG_AREA)) links.hrefs.emplace_back(href);
        if (href && tag == GUMBO_TAG_BASE && !links.hasBase) {
          links.hasBase = true;
          links.baseHref = href;
        }
      }
    }
    if (!children) continue;
    for (unsigned i = children->length; i-- > 0;) stack.push_back(static_cast<const GumboNode*>(children->data[i]));
  }
  return links;
}

}  // namespace render
