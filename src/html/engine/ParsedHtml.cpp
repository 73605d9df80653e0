#include "html/engine/ParsedHtml.h"

#include "html/engine/BrowserParity.h"

#include <optional>

namespace render {

ParsedHtml ParsedHtml::BodyFragment(std::string_view utf8Markup) {
  return ParsedHtml(utf8Markup, GUMBO_TAG_BODY);
}

ParsedHtml ParsedHtml::Document(std::string_view utf8Page) { return ParsedHtml(utf8Page, GUMBO_TAG_LAST); }

ParsedHtml::ParsedHtml(std::string_view utf8, GumboTag fragmentContext) {
  Parse(utf8, fragmentContext);
  while (std::optional<std::string> rewritten = RewriteForBrowserTree(utf8, *output_->document)) {
    rewritten_ = std::move(*rewritten);
    utf8 = rewritten_;
    Parse(utf8, fragmentContext);
  }
  if (fragmentContext == GUMBO_TAG_BODY) PlaceFragmentInBody();
}

// gumbo hangs a fragment's nodes on an <html> element of their own; a
// browser has them in its <body>, inside <html>, and style sheets select
// them there ("body > div", "html .lyrics"). The <html> becomes that body,
// under an <html> made for it.
void ParsedHtml::PlaceFragmentInBody() {
  GumboNode* body = output_->root;
  if (!body || body->type != GUMBO_NODE_ELEMENT) return;
  auto* html = static_cast<GumboNode*>(arena_->Allocate(sizeof(GumboNode)));
  auto* slot = static_cast<void**>(arena_->Allocate(sizeof(void*)));
  if (!html || !slot) return;
  *html = *body;
  *slot = body;
  html->v.element.children = GumboVector{slot, 1, 1};
  html->v.element.attributes = GumboVector{nullptr, 0, 0};
  body->v.element.tag = GUMBO_TAG_BODY;
  body->parent = html;
  body->index_within_parent = 0;
  GumboVector& top = output_->document->v.document.children;
  for (unsigned i = 0; i < top.length; ++i)
    if (top.data[i] == body) top.data[i] = html;
}

void ParsedHtml::Parse(std::string_view utf8, GumboTag fragmentContext) {
  // A new arena per parse: the old tree points into the text being replaced.
  arena_ = std::make_unique<Arena>();
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = &Arena::AllocateHook;
  options.deallocator = &Arena::ReleaseHook;
  options.userdata = arena_.get();
  // By default every parse error is recorded, with a copy of the open elements:
  // gigabytes for a page of many unclosed tags. Nothing here reads them.
  options.max_errors = 0;
  options.fragment_context = fragmentContext;
  options.fragment_namespace = GUMBO_NAMESPACE_HTML;
  output_ = gumbo_parse_with_options(&options, utf8.empty() ? "" : utf8.data(), utf8.size());
  // No gumbo_destroy_output: the arena's end frees the tree.
}

}  // namespace render
