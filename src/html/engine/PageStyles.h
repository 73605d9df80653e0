#pragma once
// The cascade of a page's own styles over the default ones, for what the
// rendered text depends on: each element's box, whether its text is visible,
// how its white space collapses and how its letters are cased.
#include "html/engine/CssStyleSheet.h"
#include "html/engine/ElementBox.h"

#include <gumbo.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace render {

struct ElementStyle {
  Box box = Box::Block;
  // Inherited.
  bool visible = true;
  css::WhiteSpace whiteSpace = css::WhiteSpace::Collapse;
  css::TextTransform textTransform = css::TextTransform::None;
  const char* lang = "";  // the lang attribute in force, for language-specific casing
  // Not inherited, but kept for children that ask for them with "inherit".
  css::Display display = css::Display::Block;
  bool floated = false;
  bool outOfFlow = false;
  // Boxes that ::before and ::after generate: no text, but inline content.
  bool generatesBefore = false;
  bool generatesAfter = false;
};

class PageStyles {
public:
  // The style sheets of the <style> elements under `root`, in tree order.
  explicit PageStyles(const GumboNode& root);

  // Whether the page has any styles of its own: rules or style attributes.
  bool Any() const { return anyStyleAttribute_ || !sheets_.Rules().empty() || sheetsTooCostly_; }

  // The style of `element`, whose parent's style is `parent`; `inSvgText`
  // as for BoxOf.
  ElementStyle StyleOf(const GumboNode& element, const ElementStyle& parent, bool inSvgText);

  // Set once matching selectors has cost more than a render may spend: the
  // styles computed since are no longer sound, and the page's text is best
  // read with the default styles alone.
  bool TooCostly() const { return budget_.exhausted || sheetsTooCostly_; }

private:
  struct IndexedSelector {
    const css::ComplexSelector* selector;
    std::uint32_t rule;
  };
  struct Winner {
    std::uint64_t priority = 0;
    const css::Declaration* declaration = nullptr;
  };

  void Index();
  // The winning declarations for the element and for its ::before and ::after.
  struct Winners {
    Winner element[css::kPropertyCount];
    Winner before;
    Winner after;
  };
  void Consider(const GumboNode& element, const std::vector<IndexedSelector>& candidates, Winners& winners);

  css::StyleSheets sheets_;
  bool sheetsTooCostly_ = false;
  bool anyStyleAttribute_ = false;
  // Rules by the id, class or type their subject must have.
  std::unordered_map<std::string, std::vector<IndexedSelector>> byId_;
  std::unordered_map<std::string, std::vector<IndexedSelector>> byClass_;
  std::unordered_map<std::string, std::vector<IndexedSelector>> byType_;
  std::vector<IndexedSelector> universal_;
  // Where each rule's declarations start in the order of all declarations.
  std::vector<std::uint32_t> ruleOrder_;
  css::MatchBudget budget_{20'000'000};
};

}  // namespace render
