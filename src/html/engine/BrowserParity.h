#pragma once
// Where gumbo builds a different tree from the one a browser builds, the
// source can be rewritten so that gumbo builds the browser's.
#include <gumbo.h>

#include <optional>
#include <string>
#include <string_view>

namespace render {

// The source rewritten so that parsing it again gives a browser's tree, or
// nullopt when `document` (the parse of `source`) already is one. Parsing the
// rewritten text can show further places to rewrite: repeat until nullopt, or
// until a round leaves the tree as it was, since not every rewrite can tell
// markup that the parser drops from markup that it keeps.
std::optional<std::string> RewriteForBrowserTree(std::string_view source, const GumboNode& document);

}  // namespace render
