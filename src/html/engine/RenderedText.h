#pragma once
// Collects the rendered text of a tree walk: white space collapsing as
// white-space: normal does it, required line breaks between blocks, and the
// tabs and line feeds of tables. Output is UTF-8 with CR LF line ends.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace render {

class RenderedText {
public:
  // Text under white-space: normal: runs of spaces, tabs, line feeds and
  // carriage returns become one space, dropped at the start and end of a line.
  void CollapsibleText(std::string_view utf8);
  // Text under white-space: pre: kept as written; its line feeds break lines.
  void PreservedText(std::string_view utf8);
  // Text under white-space: pre-line: spaces and tabs collapse as under
  // normal, line feeds break lines and take the spaces around them away.
  void PreservedBreaksText(std::string_view utf8);
  // <br>.
  void ForcedBreak();
  // <wbr>: no text, but like a zero-width space it takes away a collapsed line
  // feed right after it.
  void WordBreak();
  // An image or a control: no text, but it ends a run of spaces and keeps the
  // spaces around it.
  void AtomicInline();
  // An inline-block: an atomic inline for the line around it, with lines of
  // its own inside.
  void BeginInlineBlock();
  void EndInlineBlock();
  // The start or end of a block box: the line ends, and at least `lineBreaks`
  // line breaks separate the text before from the text after (none at the very
  // start or end of the text).
  void BlockBoundary(int lineBreaks);
  // After a table cell that is not the last of its row.
  void CellSeparator();
  // After a table row that is not the last of its table.
  void RowSeparator();

  // The text collected, handed over at the end of the walk.
  std::string TakeText() { return std::move(text_); }

private:
  struct Line {
    bool atStart = true;        // nothing shown on this line yet
    bool spacePending = false;  // a collapsed space waits for what follows
    bool afterZeroWidthSpace = false;
  };

  void Emit(std::string_view piece);
  void EmitPendingSpace();
  void EmitWord(std::string_view word);

  std::string text_;
  int pendingLineBreaks_ = 0;
  Line line_;
  std::vector<Line> outerLines_;
};

}  // namespace render
