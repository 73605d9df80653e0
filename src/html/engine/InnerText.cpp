#include "html/engine/InnerText.h"

#include "html/engine/ElementBox.h"
#include "html/engine/ParsedHtml.h"
#include "html/engine/RenderedText.h"
#include "html/engine/TreeWalk.h"

#include <vector>

namespace render {

namespace {

bool IsRenderedElement(const GumboNode& node) {
  return node.type == GUMBO_NODE_ELEMENT && BoxOf(node) != Box::None;
}

bool IsRenderedElementWithBox(const GumboNode& node, Box box) {
  return IsRenderedElement(node) && BoxOf(node) == box;
}

const GumboVector& ChildrenOf(const GumboNode& element) { return element.v.element.children; }

// The last rendered child of `parent` whose box is `box`.
const GumboNode* LastChildWithBox(const GumboNode& parent, Box box) {
  const GumboVector& children = ChildrenOf(parent);
  for (unsigned i = children.length; i-- > 0;)
    if (IsRenderedElementWithBox(ChildAt(children, i), box)) return &ChildAt(children, i);
  return nullptr;
}

// The last row of a table, in document order, whether in a row group or not.
const GumboNode* LastRowOfTable(const GumboNode& table) {
  const GumboVector& children = ChildrenOf(table);
  for (unsigned i = children.length; i-- > 0;) {
    const GumboNode& child = ChildAt(children, i);
    if (!IsRenderedElement(child)) continue;
    const Box box = BoxOf(child);
    if (box == Box::Row) return &child;
    if (box == Box::RowGroup)
      if (const GumboNode* row = LastChildWithBox(child, Box::Row)) return row;
  }
  return nullptr;
}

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
  Box box;
  Shown shown = Shown::All;
  bool preservesWhiteSpace = false;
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
  explicit InnerTextWalk(RenderedText& out) : out_(out) {}

  // The tree is walked with a stack of its own: markup may nest a million deep.
  void Run(const GumboNode& root) {
    stack_.push_back(Frame{&root, Box::Block});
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
  void Visit(const Frame& parent, const GumboNode& node) {
    switch (node.type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
      case GUMBO_NODE_CDATA:
        if (IsTextShown(parent)) {
          if (!parent.preservesWhiteSpace)
            out_.CollapsibleText(node.v.text.text);
          else if (parent.inRuby)
            out_.PreservedText(LineFeedsAsSpaces(node.v.text.text));
          else
            out_.PreservedText(node.v.text.text);
        }
        return;
      case GUMBO_NODE_ELEMENT:
        if (!IsShown(parent, node)) return;
        Enter(parent, node);
        return;
      default:  // comments; <template>, whose contents belong to no rendered tree
        return;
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

  void Enter(const Frame& parent, const GumboNode& element) {
    const Box box = BoxOf(element, parent.inSvgText);
    if (box == Box::None) return;
    Frame frame{&element, box};
    const WhiteSpace whiteSpace = WhiteSpaceOf(element);
    frame.preservesWhiteSpace =
        whiteSpace == WhiteSpace::Inherit ? parent.preservesWhiteSpace : whiteSpace == WhiteSpace::Preserve;
    frame.inRuby = parent.inRuby || element.v.element.tag == GUMBO_TAG_RUBY;
    frame.inSvgText = parent.inSvgText;
    switch (box) {
      case Box::LineBreak:
        out_.ForcedBreak();
        return;
      case Box::WordBreak:
        out_.WordBreak();
        return;
      case Box::Replaced:
        out_.AtomicInline();
        return;
      case Box::Option:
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
        out_.BlockBoundary(1);
        break;
      case Box::Paragraph:
        out_.BlockBoundary(2);
        break;
      case Box::Details:
        if (!AttributeValue(element, "open")) {
          frame.shown = Shown::SummaryOnly;
          frame.summary = FirstSummary(element);
        }
        out_.BlockBoundary(1);
        break;
      case Box::Table:
        frame.shown = Shown::ElementsOnly;
        frame.lastRow = LastRowOfTable(element);
        out_.BlockBoundary(1);
        break;
      case Box::RowGroup:
        frame.shown = Shown::ElementsOnly;
        break;
      case Box::Row:
        frame.shown = Shown::ElementsOnly;
        frame.lastCell = LastChildWithBox(element, Box::Cell);
        if (const Frame* table = EnclosingTable(parent)) frame.isLastRow = table->lastRow == &element;
        break;
      case Box::Cell:
        out_.BlockBoundary(0);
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
        out_.BlockBoundary(1);
        break;
      case Box::Inline:
      case Box::None:
        break;
    }
    stack_.push_back(frame);
  }

  void Leave(const Frame& frame) {
    switch (frame.box) {
      case Box::Block:
      case Box::Details:
      case Box::Table:
      case Box::SvgText:
        out_.BlockBoundary(1);
        break;
      case Box::Paragraph:
        out_.BlockBoundary(2);
        break;
      case Box::Row:
        if (!frame.isLastRow) out_.RowSeparator();
        break;
      case Box::Cell:
        out_.BlockBoundary(0);
        if (!IsLastCell(frame)) out_.CellSeparator();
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
    if (parent.box == Box::Table) return &parent;
    if (parent.box == Box::RowGroup && stack_.size() >= 2 && stack_[stack_.size() - 2].box == Box::Table)
      return &stack_[stack_.size() - 2];
    return nullptr;
  }

  // `cell` is the top of the stack, its row (if any) just below.
  bool IsLastCell(const Frame& cell) const {
    if (stack_.size() < 2 || stack_[stack_.size() - 2].box != Box::Row) return true;
    return stack_[stack_.size() - 2].lastCell == cell.element;
  }

  RenderedText& out_;
  std::vector<Frame> stack_;
};

}  // namespace

std::string BodyInnerText(std::string_view utf8Markup) {
  const ParsedHtml parsed = ParsedHtml::BodyFragment(utf8Markup);
  RenderedText text;
  InnerTextWalk(text).Run(parsed.Root());
  return text.TakeText();
}

}  // namespace render
