#pragma once
// One parse of markup with gumbo, as a browser that runs scripts parses it,
// the tree held in an arena of its own. The tree points into the parsed text,
// which must outlive it.
#include "html/engine/Arena.h"

#include <gumbo.h>

#include <memory>
#include <string>
#include <string_view>

namespace render {

class ParsedHtml {
public:
  // As a body's innerHTML setter parses: a fragment in a <body> context.
  static ParsedHtml BodyFragment(std::string_view utf8Markup);
  // As a page loads: a whole document.
  static ParsedHtml Document(std::string_view utf8Page);

  // Pointers into the source and the arena would dangle in a copy.
  ParsedHtml(const ParsedHtml&) = delete;
  ParsedHtml& operator=(const ParsedHtml&) = delete;

  // The <html> element; for a fragment, the <body> whose children are the
  // fragment's nodes.
  const GumboNode& Root() const { return *tree_.output->root; }
  const GumboNode& DocumentNode() const { return *tree_.output->document; }

private:
  struct Tree {
    std::unique_ptr<Arena> arena;
    GumboOutput* output = nullptr;
  };

  ParsedHtml(std::string_view utf8, GumboTag fragmentContext);
  static Tree Parse(std::string_view utf8, GumboTag fragmentContext);
  void PlaceFragmentInBody();

  Tree tree_;
  // The source as rewritten for a browser's tree, when it had to be. On the
  // heap, so that the tree's pointers into it survive a move of the string.
  std::unique_ptr<const std::string> rewritten_;
};

}  // namespace render
