#include "html/engine/ParsedHtml.h"

#include "html/engine/BrowserParity.h"
#include "html/engine/TreeEquality.h"

#include <optional>

namespace render {

namespace {

// Real pages need one round of rewriting, now and then two; every round is a
// whole parse again, so hostile markup must not buy many more.
constexpr int kMaxRewriteRounds = 8;

}  // namespace

ParsedHtml ParsedHtml::BodyFragment(std::string_view utf8Markup) {
  return ParsedHtml(utf8Markup, GUMBO_TAG_BODY);
}

ParsedHtml ParsedHtml::Document(std::string_view utf8Page) { return ParsedHtml(utf8Page, GUMBO_TAG_LAST); }

ParsedHtml::ParsedHtml(std::string_view utf8, GumboTag fragmentContext)
    : tree_(Parse(utf8, fragmentContext)) {
  // A rewrite can miss: a </form> inside an attribute of a tag that the parser
  // drops looks like one the text runs into, and the comment put before it
  // changes nothing. A round that leaves the tree as it was ends the rewriting
  // with that tree; a miss that changes the tree every round (an attribute
  // merged into <html>) ends at the cap.
  for (int round = 0; round < kMaxRewriteRounds; ++round) {
    std::optional<std::string> rewritten = RewriteForBrowserTree(utf8, *tree_.output->document);
    if (!rewritten) break;
    auto source = std::make_unique<const std::string>(std::move(*rewritten));
    Tree tree = Parse(*source, fragmentContext);
    if (SameTree(*tree.output->document, *tree_.output->document)) break;
    tree_ = std::move(tree);
    rewritten_ = std::move(source);
    utf8 = *rewritten_;
  }
  if (fragmentContext == GUMBO_TAG_BODY) PlaceFragmentInBody();
}

// gumbo hangs a fragment's nodes on an <html> element of their own; a
// browser has them in its <body>, inside <html>, and style sheets select
// them there ("body > div", "html .lyrics"). The <html> becomes that body,
// under an <html> made for it.
void ParsedHtml::PlaceFragmentInBody() {
  GumboNode* body = tree_.output->root;
  if (!body || body->type != GUMBO_NODE_ELEMENT) return;
  auto* html = static_cast<GumboNode*>(tree_.arena->Allocate(sizeof(GumboNode)));
  auto* slot = static_cast<void**>(tree_.arena->Allocate(sizeof(void*)));
  if (!html || !slot) return;
  *html = *body;
  *slot = body;
  html->v.element.children = GumboVector{slot, 1, 1};
  html->v.element.attributes = GumboVector{nullptr, 0, 0};
  body->v.element.tag = GUMBO_TAG_BODY;
  body->parent = html;
  body->index_within_parent = 0;
  GumboVector& top = tree_.output->document->v.document.children;
  for (unsigned i = 0; i < top.length; ++i)
    if (top.data[i] == body) top.data[i] = html;
}

ParsedHtml::Tree ParsedHtml::Parse(std::string_view utf8, GumboTag fragmentContext) {
  // A new arena per parse: the old tree points into the text being replaced.
  Tree tree{std::make_unique<Arena>(), nullptr};
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = &Arena::AllocateHook;
  options.deallocator = &Arena::ReleaseHook;
  options.userdata = tree.arena.get();
  // By default every parse error is recorded, with a copy of the open elements:
  // gigabytes for a page of many unclosed tags. Nothing here reads them.
  options.max_errors = 0;
  options.fragment_context = fragmentContext;
  options.fragment_namespace = GUMBO_NAMESPACE_HTML;
  tree.output = gumbo_parse_with_options(&options, utf8.empty() ? "" : utf8.data(), utf8.size());
  // No gumbo_destroy_output: the arena's end frees the tree.
  return tree;
}

}  // namespace render
