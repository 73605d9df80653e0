/*
 * Works out the computed style of one element at a time from the page's style sheets, its style
 * attribute and the style already computed for its parent. Construction gathers the sheets in tree
 * order and then files every selector under one key, so that StyleOf tests only selectors that
 * could match the element. The best declaration for each property is kept by comparing packed
 * priorities, and the winners are then resolved against the parent and the default box. Parents
 * must be styled before their children, and all calls draw on one matching budget.
 */
#include "html/engine/PageStyles.h"

#include "core/Ascii.h"
#include "html/engine/TreeWalk.h"

#include <algorithm>

namespace render {

namespace {

using css::Declaration;
using css::Display;
using css::Property;
using css::WideKeyword;

constexpr std::uint64_t kImportant = std::uint64_t(1) << 63;
constexpr std::uint64_t kInline = std::uint64_t(1) << 62;

// Packs the cascade into one number, so that a single comparison decides: importance in bit 63,
// style attribute in bit 62, presence in bit 61, specificity in bits 32 to 60 and source order
// below. Specificity 1 at order 5 gives 2^61 + 2^32 + 5 and beats specificity 0 at order 900, as
// order only breaks ties. The mask keeps specificity to 29 bits, out of the flags above it.
std::uint64_t Priority(bool important, bool isInline, std::uint32_t specificity, std::uint32_t order) {
  // Present at all: 1 << 61, so that any declaration beats none.
  return (important ? kImportant : 0) | (isInline ? kInline : 0) | (std::uint64_t(1) << 61) |
         (std::uint64_t(specificity & 0x1FFFFFFF) << 32) | order;
}

bool IsStyleSheet(const GumboNode& node) {
  if (node.type != GUMBO_NODE_ELEMENT || TagName(node) != "style") return false;
  const GumboNamespaceEnum ns = node.v.element.tag_namespace;
  if (ns != GUMBO_NAMESPACE_HTML && ns != GUMBO_NAMESPACE_SVG) return false;
  // A missing or empty type counts as CSS. Any other value must be exactly text/css apart from
  // case, so one with a parameter added is turned down.
  if (const char* type = AttributeValue(node, "type");
      type && *type && !ascii::EqualsIgnoringCase(type, "text/css"))
    return false;
  const char* media = AttributeValue(node, "media");
  return !media || css::MediaMatches(media);
}

std::string TextOf(const GumboNode& element) {
  std::string text;
  const GumboVector& children = element.v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const GumboNode& child = ChildAt(children, i);
    if (child.type == GUMBO_NODE_TEXT || child.type == GUMBO_NODE_WHITESPACE ||
        child.type == GUMBO_NODE_CDATA)
      text += child.v.text.text;
  }
  return text;
}

// The key a selector's subject is filed under: its id, else a class, else
// its type; nullptr for a subject that names none of them.
const css::SimpleSelector* IndexKey(const css::ComplexSelector& selector) {
  // The first compound is the subject, so a selector must have at least one. The outer loop runs
  // over kinds, which makes an id win wherever it stands: div.note#top is filed under top, and
  // div.note under note.
  const auto& subject = selector.compounds.front();
  for (css::SimpleSelector::Kind kind :
       {css::SimpleSelector::Kind::Id, css::SimpleSelector::Kind::Class, css::SimpleSelector::Kind::Type})
    for (const css::SimpleSelector& simple : subject)
      if (simple.kind == kind) return &simple;
  return nullptr;
}

// A display as the default style sheet gives it to a box, for "inherit".
Display DisplayOfBox(Box box) {
  switch (box) {
    case Box::None:
      return Display::None;
    case Box::Inline:
    case Box::Quote:
    case Box::LineBreak:
    case Box::WordBreak:
    case Box::Replaced:
    case Box::Contents:
      return Display::Inline;
    case Box::InlineBlock:
    case Box::Select:
      return Display::InlineBlock;
    case Box::Table:
      return Display::Table;
    case Box::RowGroup:
      return Display::TableRowGroup;
    case Box::Row:
      return Display::TableRow;
    case Box::Cell:
      return Display::TableCell;
    default:
      return Display::Block;
  }
}

bool IsBlockLevel(Display display) {
  return display == Display::Block || display == Display::Flex || display == Display::Table ||
         display == Display::TableRowGroup || display == Display::TableRow || display == Display::TableCell;
}

// Boxes whose way with text the element decides, whatever display it gets:
// only whether it shows at all, and for replaced content whether it sits
// in a line or on lines of its own.
bool KeepsItsBox(Box box) {
  switch (box) {
    case Box::LineBreak:
    case Box::WordBreak:
    case Box::Replaced:
    case Box::ReplacedBlock:
    case Box::Option:
    case Box::Select:
    case Box::SvgText:
    case Box::Paragraph:
    case Box::Details:
      return true;
    default:
      return false;
  }
}

Box BoxOfDisplay(Display display, Box defaultBox, const GumboNode& element) {
  if (display == Display::None) return Box::None;
  // Outside HTML, a display can only hide the element; any other value leaves its default box.
  if (element.v.element.tag_namespace != GUMBO_NAMESPACE_HTML) return defaultBox;
  if (KeepsItsBox(defaultBox)) {
    // With display: contents a paragraph gives up its box but keeps its children, while the other
    // boxes of this group vanish altogether.
    if (display == Display::Contents) return defaultBox == Box::Paragraph ? Box::Contents : Box::None;
    if (defaultBox == Box::Replaced && IsBlockLevel(display)) return Box::ReplacedBlock;
    if (defaultBox == Box::ReplacedBlock && !IsBlockLevel(display)) return Box::Replaced;
    return defaultBox;
  }
  switch (display) {
    case Display::Contents:
      return Box::Contents;
    case Display::Inline:
      // Buttons and marquees stay atomic, quotes keep their marks.
      if (defaultBox == Box::InlineBlock || defaultBox == Box::Quote) return defaultBox;
      return Box::Inline;
    case Display::InlineBlock:
    case Display::InlineFlex:
      return Box::InlineBlock;
    case Display::Table:
    case Display::InlineTable:
      return Box::Table;
    case Display::TableRowGroup:
      return Box::RowGroup;
    case Display::TableRow:
      return Box::Row;
    case Display::TableCell:
      return Box::Cell;
    case Display::TableColumn:
      return Box::None;
    default:
      return Box::Block;
  }
}

// Floats, boxes out of flow and the children of flex and grid containers
// are block-level whatever display they asked for.
Box Blockified(Box box) {
  switch (box) {
    case Box::Inline:
    case Box::Quote:
    case Box::InlineBlock:
      return Box::Block;
    case Box::Replaced:
      return Box::ReplacedBlock;
    default:
      return box;
  }
}

// Keeps the display in step with the box, since children read it as their parent's: an inline-flex
// that floats must still be seen as a flex container by its items.
Display Blockified(Display display) {
  switch (display) {
    case Display::Inline:
    case Display::InlineBlock:
      return Display::Block;
    case Display::InlineFlex:
      return Display::Flex;
    case Display::InlineTable:
      return Display::Table;
    default:
      return display;
  }
}

}  // namespace

PageStyles::PageStyles(const GumboNode& root) {
  WalkTree(root, [this](const GumboNode& node) {
    if (node.type != GUMBO_NODE_ELEMENT) return false;
    // Once a sheet is refused no further one is added, but the walk goes on, because style
    // attributes still have to be noticed.
    if (IsStyleSheet(node) && !sheetsTooCostly_) sheetsTooCostly_ = !sheets_.Add(TextOf(node));
    anyStyleAttribute_ = anyStyleAttribute_ || AttributeValue(node, "style");
    return true;
  });
  // Indexing has to wait until the last sheet is in: the entries point at selectors inside the
  // rules, and adding rules could move them.
  if (!sheetsTooCostly_) Index();
}

void PageStyles::Index() {
  std::uint32_t order = 0;
  const std::vector<css::StyleRule>& rules = sheets_.Rules();
  ruleOrder_.reserve(rules.size());
  for (std::uint32_t r = 0; r < rules.size(); ++r) {
    // Each rule records how many declarations came before it. Rules with 3 and 2 declarations
    // start at 0 and 3, so the second declaration of the second rule has order 4.
    ruleOrder_.push_back(order);
    order += std::uint32_t(rules[r].declarations.size());
    for (const css::ComplexSelector& selector : rules[r].selectors) {
      // One key per selector is enough, as it only narrows the candidates; Consider still matches
      // the whole selector. It also means that no selector is found through two maps.
      const IndexedSelector entry{&selector, r};
      const css::SimpleSelector* key = IndexKey(selector);
      if (!key)
        universal_.push_back(entry);
      else if (key->kind == css::SimpleSelector::Kind::Id)
        byId_[key->text].push_back(entry);
      else if (key->kind == css::SimpleSelector::Kind::Class)
        byClass_[key->text].push_back(entry);
      else
        byType_[key->text].push_back(entry);
    }
  }
}

void PageStyles::Consider(const GumboNode& element,
                          const std::vector<IndexedSelector>& candidates,
                          Winners& winners) {
  const std::vector<css::StyleRule>& rules = sheets_.Rules();
  for (const IndexedSelector& candidate : candidates) {
    if (!css::Matches(*candidate.selector, element, budget_)) continue;
    const css::StyleRule& rule = rules[candidate.rule];
    const auto target = candidate.selector->target;
    for (std::uint32_t d = 0; d < rule.declarations.size(); ++d) {
      const Declaration& declaration = rule.declarations[d];
      const bool forElement = target == css::ComplexSelector::Target::Element;
      // For the element itself content is skipped, and for ::before and ::after everything but
      // content is.
      if ((declaration.property == Property::Content) == forElement) continue;
      const std::uint64_t priority = Priority(declaration.important, false, candidate.selector->specificity,
                                              ruleOrder_[candidate.rule] + d);
      Winner& winner = forElement ? winners.element[int(declaration.property)]
                       : target == css::ComplexSelector::Target::Before ? winners.before
                                                                        : winners.after;
      // Equal priorities arise only when one declaration is reached through several selectors of
      // its rule, so keeping the earlier winner changes nothing.
      if (priority > winner.priority) winner = {priority, &declaration};
    }
  }
}

ElementStyle PageStyles::StyleOf(const GumboNode& element, const ElementStyle& parent, bool inSvgText) {
  Winners all;
  Winner(&winners)[css::kPropertyCount] = all.element;
  // Sheets are left out once the budget has run out, but the style attribute below still applies.
  if (!TooCostly() && !sheets_.Rules().empty()) {
    if (const char* id = AttributeValue(element, "id"))
      if (auto found = byId_.find(id); found != byId_.end()) Consider(element, found->second, all);
    if (const char* classes = AttributeValue(element, "class"); classes && !byClass_.empty()) {
      const std::string_view value = classes;
      std::vector<std::string_view> seen;
      std::size_t i = 0;
      while (i < value.size()) {
        while (i < value.size() && ascii::IsWhitespace(value[i])) ++i;
        std::size_t end = i;
        while (end < value.size() && !ascii::IsWhitespace(value[end])) ++end;
        const std::string_view name = value.substr(i, end - i);
        // A class name that is repeated in the attribute is looked up once, which spares the
        // budget a second round of the same matches.
        if (!name.empty() && std::find(seen.begin(), seen.end(), name) == seen.end()) {
          seen.push_back(name);
          if (auto found = byClass_.find(std::string(name)); found != byClass_.end())
            Consider(element, found->second, all);
        }
        i = end;
      }
    }
    std::string type(TagName(element));
    for (char& c : type) c = ascii::ToLower(c);
    if (auto found = byType_.find(type); found != byType_.end()) Consider(element, found->second, all);
    Consider(element, universal_, all);
  }
  // Declared out here because the winners point into it until the end of the function.
  std::vector<Declaration> inlineStyle;
  if (const char* style = AttributeValue(element, "style")) {
    inlineStyle = css::ParseStyleAttribute(style);
    for (std::uint32_t d = 0; d < inlineStyle.size(); ++d) {
      // Specificity 0 is enough, as the inline bit outranks that of any selector. An important
      // declaration in a sheet still beats a plain one here, and among equals in the attribute the
      // later one wins.
      const std::uint64_t priority = Priority(inlineStyle[d].important, true, 0, d);
      Winner& winner = winners[int(inlineStyle[d].property)];
      if (priority > winner.priority) winner = {priority, &inlineStyle[d]};
    }
  }

  ElementStyle style;
  // A property that nobody declared reads as "revert", so the switches below need no separate case
  // for it.
  const auto wide = [&](Property property) {
    const Declaration* declaration = winners[int(property)].declaration;
    return declaration ? declaration->wide : WideKeyword::Revert;
  };
  // Call this only where wide() gave None: without a winner there is no declaration to read.
  const auto value = [&](Property property) { return winners[int(property)].declaration->value; };

  // Inherited properties: "unset" inherits, and so does "revert", as the
  // default style sheet sets them only through white-space.
  switch (wide(Property::Visibility)) {
    case WideKeyword::None:
      style.visible = css::Visibility(value(Property::Visibility)) == css::Visibility::Visible;
      break;
    case WideKeyword::Initial:
      style.visible = true;
      break;
    default:
      style.visible = parent.visible;
  }
  switch (wide(Property::TextTransform)) {
    case WideKeyword::None:
      style.textTransform = css::TextTransform(value(Property::TextTransform));
      break;
    case WideKeyword::Initial:
      style.textTransform = css::TextTransform::None;
      break;
    default:
      style.textTransform = parent.textTransform;
  }
  switch (wide(Property::WhiteSpace)) {
    case WideKeyword::None:
      style.whiteSpace = css::WhiteSpace(value(Property::WhiteSpace));
      break;
    case WideKeyword::Initial:
      style.whiteSpace = css::WhiteSpace::Collapse;
      break;
    case WideKeyword::Revert:
      // With no declaration in force the element's own default comes before the parent's value: a
      // default of Preserve holds even under a parent that collapses.
      switch (WhiteSpaceOf(element)) {
        case WhiteSpace::Preserve:
          style.whiteSpace = css::WhiteSpace::Preserve;
          break;
        case WhiteSpace::Collapse:
          style.whiteSpace = css::WhiteSpace::Collapse;
          break;
        case WhiteSpace::Inherit:
          style.whiteSpace = parent.whiteSpace;
      }
      break;
    default:
      style.whiteSpace = parent.whiteSpace;
  }
  const auto generates = [](const Winner& winner) {
    return winner.declaration && winner.declaration->value == std::uint8_t(css::Content::Generated);
  };
  style.generatesBefore = generates(all.before);
  style.generatesAfter = generates(all.after);
  style.lang = parent.lang;
  // An empty lang attribute also replaces the inherited one. The pointer is into the element's
  // attribute, so the style must not outlive the parse tree.
  if (const char* lang = AttributeValue(element, "lang")) style.lang = lang;

  // Not inherited: "unset" is "initial".
  const auto flag = [&](Property property, bool inherited, bool initial) {
    switch (wide(property)) {
      case WideKeyword::None:
        return value(property) != 0;
      case WideKeyword::Inherit:
        return inherited;
      default:
        return initial;
    }
  };
  style.floated = flag(Property::Float, parent.floated, false);
  style.outOfFlow = flag(Property::Position, parent.outOfFlow, false);

  const Box defaultBox = BoxOf(element, inSvgText);
  Display display = DisplayOfBox(defaultBox);
  // The default box is kept as it is unless a display is declared. Going through DisplayOfBox and
  // back would lose detail: a Contents box maps to inline, and inline would return as an Inline
  // box.
  Box box = defaultBox;
  switch (wide(Property::Display)) {
    case WideKeyword::Revert:
      break;
    case WideKeyword::None:
      display = Display(value(Property::Display));
      box = BoxOfDisplay(display, defaultBox, element);
      break;
    case WideKeyword::Inherit:
      // This is the parent's final display, after any change to block level.
      display = parent.display;
      box = BoxOfDisplay(display, defaultBox, element);
      break;
    default:
      // Both "initial" and "unset" mean inline here, whatever the element's default, so a div with
      // display: initial gets an Inline box.
      display = Display::Inline;
      box = BoxOfDisplay(display, defaultBox, element);
  }
  // A float with position absolute is not floated, but out of flow all the same.
  const bool parentLaysOutItems = parent.display == Display::Flex || parent.display == Display::InlineFlex;
  // Hidden and contents boxes are left out, as they have no box of their own to turn into a block.
  // Otherwise a span that floats goes from Inline to Block, and its display with it.
  if (box != Box::None && box != Box::Contents && (style.floated || style.outOfFlow || parentLaysOutItems)) {
    box = Blockified(box);
    display = Blockified(display);
  }
  style.display = display;
  style.box = box;
  return style;
}

}  // namespace render
