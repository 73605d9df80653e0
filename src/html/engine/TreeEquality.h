#pragma once
// Whether two parses built the same tree, as far as anything here reads it.
#include <gumbo.h>

namespace render {

// True when `a` and `b` hold the same nodes in the same order: the same kinds,
// element names and namespaces, attributes and texts. Where in the source a
// node came from does not count.
bool SameTree(const GumboNode& a, const GumboNode& b);

}  // namespace render
