#include "html/engine/InnerText.h"

#include "html/engine/ElementBox.h"
#include "html/engine/PageStyles.h"
#include "html/engine/ParsedHtml.h"
#include "html/engine/RenderedText.h"
#include "html/engine/TextTransform.h"
#include "html/engine/TreeWalk.h"

#include <unordered_map>
#include <vector>

namespace render {

namespace {

const GumboVector& ChildrenOf(const GumboNode& element) { return element.v.element.children; }

const GumboNode* FirstSummary(const GumboNode& details) {
  const GumboVector& children = ChildrenOf(details);
  for (unsigned i = 0; i < children.length; ++i) {
    const GumboNode& child = ChildAt(children, i);
    if (child.type == GUMBO_NODE_ELEMENT && child.v.element.tag == GUMBO_TAG_SUMMARY) return &child;
  }
  return nullptr;
}

// What a browser shows of an <option>: the text of everything inside but
// scripts, in one run, whatever the markup around it.
std::string OptionText(const GumboNode& option) {
  std::string text;
  WalkTree(option, [&text](const GumboNode& node) {
    if (node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE || node.type == GUMBO_NODE_CDATA)
      text += node.v.text.text;
    return node.type == GUMBO_NODE_ELEMENT && node.v.element.tag != GUMBO_TAG_SCRIPT;
  });
  return text;
}

std::string LineFeedsAsSpaces(std::string text) {
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

bool IsOption(const GumboNode& node) {
  return node.type == GUMBO_NODE_ELEMENT && node.v.element.tag_namespace == GUMBO_NAMESPACE_HTML &&
         (node.v.element.tag == GUMBO_TAG_OPTION || node.v.element.tag == GUMBO_TAG_OPTGROUP);
}

// Which children of an element are rendered at all.
enum class Shown {
  All,
  ElementsOnly,  // tables and their row groups and rows: text between rows is not rendered
  OptionsOnly,   // <select>, and an <optgroup> inside one
  SummaryOnly,   // a closed <details>
};

// An element being walked, with what its children inherit and what its end adds.
struct Frame {
  const GumboNode* element;
  ElementStyle style;
  Shown shown = Shown::All;
  bool inRuby = false;     // preserved line feeds are spaces in ruby
  bool inSvgText = false;  // inside an SVG <text>
  unsigned nextChild = 0;
  const GumboNode* summary = nullptr;   // SummaryOnly: the one child shown
  const GumboNode* lastRow = nullptr;   // a table: its last row
  const GumboNode* lastCell = nullptr;  // a row: its last cell
  bool isLastRow = true;                // a row: no line feed after it
};

class InnerTextWalk {
public:
  // `styles` is nullptr when the default styles alone apply.
  InnerTextWalk(RenderedText& out, PageStyles* styles) : out_(out), styles_(styles) {}

  // The tree is walked with a stack of its own: markup may nest a million deep.
  void Run(const GumboNode& root) {
    Frame rootFrame{&root, {}};
    if (styles_) rootFrame.style = styles_->StyleOf(root, ElementStyle{}, false);
    rootFrame.style.box = Box::Block;
    stack_.push_back(rootFrame);
    while (!stack_.empty()) {
      Frame& frame = stack_.back();
      const GumboVector& children = ChildrenOf(*frame.element);
      if (frame.nextChild == children.length) {
        Leave(frame);
        stack_.pop_back();
        continue;
      }
      const GumboNode& child = ChildAt(children, frame.nextChild++);
      Visit(frame, child);
    }
  }

private:
  // The style of `element`, a child of the element whose style is `parent`.
  // Looking ahead for a table's last row or a row's last cell asks for the
  // same elements again: with a page's styles that is worth remembering.
  ElementStyle StyleOf(const GumboNode& element, const ElementStyle& parent, bool inSvgText) {
    if (!styles_) {
      ElementStyle style = parent;
      style.box = BoxOf(element, inSvgText);
      const WhiteSpace whiteSpace = WhiteSpaceOf(element);
      if (whiteSpace != WhiteSpace::Inherit)
        style.whiteSpace =
            whiteSpace == WhiteSpace::Preserve ? css::WhiteSpace::Preserve : css::WhiteSpace::Collapse;
      return style;
    }
    const auto [known, added] = memo_.try_emplace(&element);
    if (added) known->second = styles_->StyleOf(element, parent, inSvgText);
    return known->second;
  }

  bool IsRenderedWithBox(const GumboNode& node, const ElementStyle& parent, Box box) {
    return node.type == GUMBO_NODE_ELEMENT && StyleOf(node, parent, false).box == box;
  }

  // The last rendered child of `parent` whose box is `box`.
  const GumboNode* LastChildWithBox(const GumboNode& parent, const ElementStyle& style, Box box) {
    const GumboVector& children = ChildrenOf(parent);
    for (unsigned i = children.length; i-- > 0;)
      if (IsRenderedWithBox(ChildAt(children, i), style, box)) return &ChildAt(children, i);
    return nullptr;
  }

  // The last row of a table, in document order, whether in a row group or not.
  const GumboNode* LastRowOfTable(const GumboNode& table, const ElementStyle& style) {
    const GumboVector& children = ChildrenOf(table);
    for (unsigned i = children.length; i-- > 0;) {
      const GumboNode& child = ChildAt(children, i);
      if (child.type != GUMBO_NODE_ELEMENT) continue;
      const ElementStyle childStyle = StyleOf(child, style, false);
      if (childStyle.box == Box::Row) return &child;
      if (childStyle.box == Box::RowGroup)
        if (const GumboNode* row = LastChildWithBox(child, childStyle, Box::Row)) return row;
    }
    return nullptr;
  }

  void Visit(const Frame& parent, const GumboNode& node) {
    switch (node.type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_CDATA:
        // Text that a page's styles put straight into a table, row group
        // or row goes into a cell of its own, and shows.
        if (IsTextShown(parent) || parent.shown == Shown::ElementsOnly) Text(parent, node.v.text.text);
        return;
      case GUMBO_NODE_WHITESPACE:
        if (IsTextShown(parent)) Text(parent, node.v.text.text);
        return;
      case GUMBO_NODE_ELEMENT:
        if (!IsShown(parent, node)) return;
        Enter(parent, node);
        return;
      default:  // comments; <template>, whose contents belong to no rendered tree
        return;
    }
  }

  void Text(const Frame& parent, std::string_view text) {
    const ElementStyle& style = parent.style;
    if (!style.visible) {
      // Hidden text still takes its place in the line, apart from the spaces around it.
      if (text.find_first_not_of(" \t\n\r") != std::string_view::npos) out_.AtomicInline();
      return;
    }
    std::string transformed;
    const std::string_view original = text;
    if (style.textTransform != css::TextTransform::None) {
      transformed = TransformText(text, style.textTransform, style.lang, previousText_);
      text = transformed;
    }
    previousText_ = original;
    switch (style.whiteSpace) {
      case css::WhiteSpace::Collapse:
        out_.CollapsibleText(text);
        break;
      case css::WhiteSpace::PreserveBreaks:
        out_.PreservedBreaksText(parent.inRuby ? LineFeedsAsSpaces(std::string(text)) : text);
        break;
      case css::WhiteSpace::Preserve:
        out_.PreservedText(parent.inRuby ? LineFeedsAsSpaces(std::string(text)) : text);
        break;
    }
  }

  static bool IsTextShown(const Frame& parent) {
    if (parent.shown != Shown::All) return false;
    const GumboElement& element = parent.element->v.element;
    return element.tag_namespace != GUMBO_NAMESPACE_SVG || parent.inSvgText ||
           element.tag == GUMBO_TAG_FOREIGNOBJECT;
  }

  static bool IsShown(const Frame& parent, const GumboNode& element) {
    switch (parent.shown) {
      case Shown::OptionsOnly:
        return IsOption(element);
      case Shown::SummaryOnly:
        return &element == parent.summary;
      default:
        return true;
    }
  }

  void BlockBoundary(const Frame& frame, int lineBreaks) {
    if (frame.style.visible) out_.BlockBoundary(lineBreaks);
    previousText_ = {};
  }

  void Enter(const Frame& parent, const GumboNode& element) {
    Frame frame{&element, StyleOf(element, parent.style, parent.inSvgText)};
    const Box box = frame.style.box;
    if (box == Box::None) return;
    frame.inRuby = parent.inRuby || element.v.element.tag == GUMBO_TAG_RUBY;
    frame.inSvgText = parent.inSvgText;
    const bool visible = frame.style.visible;
    switch (box) {
      case Box::LineBreak:
        if (visible) out_.ForcedBreak();
        return;
      case Box::WordBreak:
        out_.WordBreak();
        return;
      case Box::Replaced:
        out_.AtomicInline();
        return;
      case Box::ReplacedBlock:
        BlockBoundary(frame, 1);
        out_.AtomicInline();
        BlockBoundary(frame, 1);
        return;
      case Box::Option:
        if (!visible) return;
        out_.BlockBoundary(1);
        out_.CollapsibleText(OptionText(element));
        out_.BlockBoundary(1);
        return;
      case Box::Quote:
        out_.AtomicInline();
        break;
      case Box::Block:
        if (element.v.element.tag == GUMBO_TAG_OPTGROUP && parent.shown == Shown::OptionsOnly)
          frame.shown = Shown::OptionsOnly;
        BlockBoundary(frame, 1);
        break;
      case Box::Paragraph:
        BlockBoundary(frame, 2);
        break;
      case Box::Details:
        if (!AttributeValue(element, "open")) {
          frame.shown = Shown::SummaryOnly;
          frame.summary = FirstSummary(element);
        }
        BlockBoundary(frame, 1);
        break;
      case Box::Table:
        frame.shown = Shown::ElementsOnly;
        frame.lastRow = LastRowOfTable(element, frame.style);
        BlockBoundary(frame, 1);
        break;
      case Box::RowGroup:
        frame.shown = Shown::ElementsOnly;
        break;
      case Box::Row:
        frame.shown = Shown::ElementsOnly;
        frame.lastCell = LastChildWithBox(element, frame.style, Box::Cell);
        // Rows outside a table are wrapped in one table with their siblings.
        if (const Frame* table = EnclosingTable(parent))
          frame.isLastRow = table->lastRow == &element;
        else
          frame.isLastRow = LastChildWithBox(*parent.element, parent.style, Box::Row) == &element;
        break;
      case Box::Cell:
        // So are cells outside a row, in one row.
        if (parent.style.box != Box::Row)
          frame.lastCell = LastChildWithBox(*parent.element, parent.style, Box::Cell);
        BlockBoundary(frame, 0);
        break;
      case Box::InlineBlock:
        out_.BeginInlineBlock();
        frame.inSvgText = false;
        break;
      case Box::Select:
        frame.shown = Shown::OptionsOnly;
        out_.BeginInlineBlock();
        break;
      case Box::SvgText:
        frame.inSvgText = true;
        BlockBoundary(frame, 1);
        break;
      case Box::Inline:
      case Box::Contents:
      case Box::None:
        break;
    }
    if (frame.style.generatesBefore) out_.AtomicInline();
    stack_.push_back(frame);
  }

  void Leave(const Frame& frame) {
    if (frame.style.generatesAfter) out_.AtomicInline();
    switch (frame.style.box) {
      case Box::Block:
      case Box::Details:
      case Box::Table:
      case Box::SvgText:
        BlockBoundary(frame, 1);
        break;
      case Box::Paragraph:
        BlockBoundary(frame, 2);
        break;
      case Box::Row:
        if (!frame.isLastRow && frame.style.visible) out_.RowSeparator();
        break;
      case Box::Cell:
        BlockBoundary(frame, 0);
        if (!IsLastCell(frame) && frame.style.visible) out_.CellSeparator();
        break;
      case Box::InlineBlock:
      case Box::Select:
        out_.EndInlineBlock();
        break;
      case Box::Quote:
        out_.AtomicInline();
        break;
      default:
        break;
    }
  }

  // `parent` is the frame a row is entered from: its table, or its row group.
  const Frame* EnclosingTable(const Frame& parent) const {
    if (parent.style.box == Box::Table) return &parent;
    if (parent.style.box == Box::RowGroup && stack_.size() >= 2 &&
        stack_[stack_.size() - 2].style.box == Box::Table)
      return &stack_[stack_.size() - 2];
    return nullptr;
  }

  // `cell` is the top of the stack, its row (if any) just below.
  bool IsLastCell(const Frame& cell) const {
    if (stack_.size() < 2) return true;
    const Frame& parent = stack_[stack_.size() - 2];
    if (parent.style.box != Box::Row) return cell.lastCell == nullptr || cell.lastCell == cell.element;
    return parent.lastCell == cell.element;
  }

  RenderedText& out_;
  PageStyles* styles_;
  std::unordered_map<const GumboNode*, ElementStyle> memo_;
  std::vector<Frame> stack_;
  // The text before, for capitalizing the first letter of each word.
  std::string_view previousText_;
};

}  // namespace

std::string BodyInnerText(std::string_view utf8Markup) {
  const ParsedHtml parsed = ParsedHtml::BodyFragment(utf8Markup);
  PageStyles styles(parsed.Root());
  RenderedText text;
  InnerTextWalk(text, styles.Any() ? &styles : nullptr).Run(parsed.Root());
  if (!styles.TooCostly()) return text.TakeText();
  RenderedText plain;
  InnerTextWalk(plain, nullptr).Run(parsed.Root());
  return plain.TakeText();
}

}  // namespace render
