/*
 * Compares two parsed trees pair by pair, stopping at the first difference. Two nodes are queued
 * only after their parents matched in kind, content and number of children, so indexing both child
 * lists by one counter stays in range.
 */
#include "html/engine/TreeEquality.h"

#include "core/Ascii.h"
#include "html/engine/ElementBox.h"
#include "html/engine/TreeWalk.h"

#include <cstring>
#include <utility>
#include <vector>

namespace render {

namespace {

// Attributes are compared by position, so the same ones in another order count as different.
bool SameAttributes(const GumboVector& a, const GumboVector& b) {
  if (a.length != b.length) return false;
  for (unsigned i = 0; i < a.length; ++i) {
    const auto& x = *static_cast<const GumboAttribute*>(a.data[i]);
    const auto& y = *static_cast<const GumboAttribute*>(b.data[i]);
    if (x.attr_namespace != y.attr_namespace || std::strcmp(x.name, y.name) != 0 ||
        std::strcmp(x.value, y.value) != 0)
      return false;
  }
  return true;
}

bool SameElement(const GumboNode& a, const GumboNode& b) {
  const GumboElement& x = a.v.element;
  const GumboElement& y = b.v.element;
  // Elements gumbo has no tag for share GUMBO_TAG_UNKNOWN, so only their names tell them apart.
  return x.tag == y.tag && x.tag_namespace == y.tag_namespace &&
         (x.tag != GUMBO_TAG_UNKNOWN || ascii::EqualsIgnoringCase(TagName(a), TagName(b))) &&
         SameAttributes(x.attributes, y.attributes);
}

// The children of any node that has them, <template> included.
const GumboVector* AllChildren(const GumboNode& node) {
  if (node.type == GUMBO_NODE_TEMPLATE) return &node.v.element.children;
  return ChildNodes(node);
}

}  // namespace

bool SameTree(const GumboNode& a, const GumboNode& b) {
  // A stack of its own, as markup may nest a million deep.
  std::vector<std::pair<const GumboNode*, const GumboNode*>> pairs{{&a, &b}};
  while (!pairs.empty()) {
    const auto [x, y] = pairs.back();
    pairs.pop_back();
    if (x->type != y->type) return false;
    switch (x->type) {
      case GUMBO_NODE_DOCUMENT:
        break;
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE:
        if (!SameElement(*x, *y)) return false;
        break;
      // Text, white space, CDATA and comments all keep their content in v.text.
      default:
        if (std::strcmp(x->v.text.text, y->v.text.text) != 0) return false;
        break;
    }
    const GumboVector* xs = AllChildren(*x);
    const GumboVector* ys = AllChildren(*y);
    // The types are equal here, so both lists are null or neither is.
    if (!xs) continue;
    if (xs->length != ys->length) return false;
    for (unsigned i = 0; i < xs->length; ++i) pairs.emplace_back(&ChildAt(*xs, i), &ChildAt(*ys, i));
  }
  return true;
}

}  // namespace render
