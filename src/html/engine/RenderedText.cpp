#include "html/engine/RenderedText.h"

#include <algorithm>

namespace render {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Form feed is not among them: a browser shows it as a character.
bool IsCollapsibleSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr std::string_view kZeroWidthSpace = "\u200B";

}  // namespace

void RenderedText::Emit(std::string_view piece) {
  if (pendingLineBreaks_ > 0) {
    if (!text_.empty())
      for (int i = 0; i < pendingLineBreaks_; ++i) text_ += kLineEnd;
    pendingLineBreaks_ = 0;
  }
  text_ += piece;
}

void RenderedText::EmitPendingSpace() {
  if (line_.spacePending) Emit(" ");
  line_.spacePending = false;
}

void RenderedText::EmitWord(std::string_view word) {
  EmitPendingSpace();
  Emit(word);
  line_.atStart = false;
  line_.afterZeroWidthSpace = word.ends_with(kZeroWidthSpace);
}

// A collapsed run of white space is one space, but none at the start of a
// line, and none where it holds a line feed next to a zero-width space (as a
// browser does: such a break joins the words on either side).
void RenderedText::CollapsibleText(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t end = i;
    if (IsCollapsibleSpace(utf8[i])) {
      bool hasLineFeed = false;
      while (end < utf8.size() && IsCollapsibleSpace(utf8[end])) hasLineFeed |= utf8[end++] == '\n';
      const bool joinsWords =
          hasLineFeed && (line_.afterZeroWidthSpace || utf8.substr(end).starts_with(kZeroWidthSpace));
      if (!line_.atStart && !joinsWords) line_.spacePending = true;
      line_.afterZeroWidthSpace = false;
    } else {
      while (end < utf8.size() && !IsCollapsibleSpace(utf8[end])) ++end;
      EmitWord(utf8.substr(i, end - i));
    }
    i = end;
  }
}

void RenderedText::PreservedText(std::string_view utf8) {
  while (!utf8.empty()) {
    const std::size_t lineFeed = utf8.find('\n');
    const std::string_view segment = utf8.substr(0, lineFeed);
    if (!segment.empty()) EmitWord(segment);
    if (lineFeed == std::string_view::npos) break;
    ForcedBreak();
    utf8.remove_prefix(lineFeed + 1);
  }
}

void RenderedText::PreservedBreaksText(std::string_view utf8) {
  while (true) {
    const std::size_t lineFeed = utf8.find('\n');
    CollapsibleText(utf8.substr(0, lineFeed));
    if (lineFeed == std::string_view::npos) return;
    ForcedBreak();
    utf8.remove_prefix(lineFeed + 1);
  }
}

void RenderedText::ForcedBreak() {
  line_.spacePending = false;
  Emit(kLineEnd);
  line_.atStart = true;
}

void RenderedText::WordBreak() { line_.afterZeroWidthSpace = true; }

void RenderedText::AtomicInline() {
  EmitPendingSpace();
  line_.atStart = false;
  line_.afterZeroWidthSpace = false;
}

void RenderedText::BeginInlineBlock() {
  AtomicInline();
  outerLines_.push_back(line_);
  line_ = Line{};
}

void RenderedText::EndInlineBlock() {
  if (outerLines_.empty()) return;
  line_ = outerLines_.back();
  outerLines_.pop_back();
}

void RenderedText::BlockBoundary(int lineBreaks) {
  line_ = Line{};
  pendingLineBreaks_ = std::max(pendingLineBreaks_, lineBreaks);
}

void RenderedText::CellSeparator() {
  Emit("\t");
  line_ = Line{};
}

void RenderedText::RowSeparator() {
  Emit(kLineEnd);
  line_ = Line{};
}

}  // namespace render
