#pragma once
// The walk over a parsed tree that its readers share: in document order, with
// a stack of its own rather than recursion, since markup may nest a million
// deep.
#include <gumbo.h>

#include <vector>

namespace render {

inline const GumboNode& ChildAt(const GumboVector& children, unsigned i) {
  return *static_cast<const GumboNode*>(children.data[i]);
}

// The children of a document or an element; nullptr for any other node: text,
// comments, and <template>, whose contents belong to no document.
inline const GumboVector* ChildNodes(const GumboNode& node) {
  if (node.type == GUMBO_NODE_DOCUMENT) return &node.v.document.children;
  if (node.type == GUMBO_NODE_ELEMENT) return &node.v.element.children;
  return nullptr;
}

// Calls visit(node) for `root` and every node below it, in document order;
// when visit returns false, the walk does not enter that node's children.
template <typename Visit>
void WalkTree(const GumboNode& root, Visit&& visit) {
  std::vector<const GumboNode*> stack{&root};
  while (!stack.empty()) {
    const GumboNode& node = *stack.back();
    stack.pop_back();
    if (!visit(node)) continue;
    const GumboVector* children = ChildNodes(node);
    if (!children) continue;
    for (unsigned i = children->length; i-- > 0;) stack.push_back(&ChildAt(*children, i));
  }
}

}  // namespace render
