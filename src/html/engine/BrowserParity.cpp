#include "html/engine/BrowserParity.h"

#include "core/Ascii.h"
#include "html/engine/TreeWalk.h"

#include <algorithm>
#include <vector>

namespace render {

namespace {

struct Edit {
  std::size_t at;
  std::size_t length;
  std::string_view replacement;
};

// The first end tag `</name` in source[from, to) that a tokenizer takes for
// one: the name followed by white space, "/" or ">". npos when there is none.
std::size_t FindEndTag(std::string_view source, std::string_view name, std::size_t from, std::size_t to) {
  for (std::size_t at = source.find("</", from); at != std::string_view::npos && at < to;
       at = source.find("</", at + 2)) {
    const std::size_t after = at + 2 + name.size();
    if (after >= source.size()) return std::string_view::npos;
    const bool matches = ascii::EqualsIgnoringCase(source.substr(at + 2, name.size()), name);
    const char next = source[after];
    if (matches && (ascii::IsWhitespace(next) || next == '/' || next == '>')) return at;
  }
  return std::string_view::npos;
}

bool IsHtmlElement(const GumboNode& node, GumboTag tag) {
  return node.type == GUMBO_NODE_ELEMENT && node.v.element.tag_namespace == GUMBO_NAMESPACE_HTML &&
         node.v.element.tag == tag;
}

bool IsText(const GumboNode& node) {
  return node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE;
}

bool HasOnlyText(const GumboNode& element) {
  const GumboVector& children = element.v.element.children;
  for (unsigned i = 0; i < children.length; ++i)
    if (!IsText(ChildAt(children, i))) return false;
  return true;
}

std::size_t OffsetOf(std::string_view source, const char* at) { return std::size_t(at - source.data()); }

class Rewriter {
public:
  explicit Rewriter(std::string_view source) : source_(source) {}

  // A browser runs scripts, so its parser takes everything from a <noscript>
  // start tag to the next </noscript> as raw text, never shown. gumbo knows
  // no scripts and parses it as markup, where a stray tag can swallow or
  // reshape the rest of the page. Where the two differ, both tags become
  // <noframes>, which every parser takes as raw text and never shows: the
  // same length, so no other offset moves.
  void Noscript(const GumboNode& noscript) {
    const GumboStringPiece& startTag = noscript.v.element.original_tag;
    if (startTag.length == 0) return;
    const std::size_t start = OffsetOf(source_, startTag.data);
    if (start < rawTextEnd_) return;  // inside an earlier one's raw text: no tag
    const std::size_t end = FindEndTag(source_, "noscript", start + startTag.length, source_.size());
    rawTextEnd_ = end == std::string_view::npos ? source_.size() : end;
    const bool sameAsBrowser = end != std::string_view::npos && HasOnlyText(noscript) &&
                               noscript.v.element.original_end_tag.data == source_.data() + end;
    if (sameAsBrowser) return;
    edits_.push_back({start + 1, 8, "noframes"});
    if (end != std::string_view::npos) edits_.push_back({end + 2, 8, "noframes"});
  }

  // gumbo drops a </form> that ends the current element without first placing
  // the text just before it, which then lands after the form, joined to the
  // text that follows. A comment before the end tag places the text in time.
  void Form(const GumboNode& form) {
    const GumboNode* parent = form.parent;
    if (!parent || parent->type != GUMBO_NODE_ELEMENT) return;
    const GumboVector& siblings = parent->v.element.children;
    const unsigned next = unsigned(form.index_within_parent) + 1;
    if (next >= siblings.length || !IsText(ChildAt(siblings, next))) return;
    const GumboStringPiece& text = ChildAt(siblings, next).v.text.original_text;
    if (text.length == 0) return;
    const std::size_t start = OffsetOf(source_, text.data);
    const std::size_t endTag = FindEndTag(source_, "form", start, start + text.length);
    if (endTag != std::string_view::npos && endTag > start) edits_.push_back({endTag, 0, "<!---->"});
  }

  // gumbo still expands an <isindex> into a form with a prompt ("This is a
  // searchable index..."), a text field and two rules, and closes an open
  // paragraph for it. A browser knows no such element any more: it is an
  // unknown inline element that shows nothing of its own. A tag name of the
  // same length that no parser knows makes gumbo build the same.
  void Isindex(const GumboNode& form) {
    const std::size_t at = form.v.element.start_pos.offset;
    constexpr std::string_view kStartTag = "<isindex";
    if (at + kStartTag.size() > source_.size()) return;
    for (std::size_t i = 0; i < kStartTag.size(); ++i)
      if (ascii::ToLower(source_[at + i]) != kStartTag[i]) return;
    edits_.push_back({at + 1, kStartTag.size() - 1, "x-index"});
  }

  std::optional<std::string> Result() {
    if (edits_.empty()) return std::nullopt;
    std::stable_sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    std::string out;
    out.reserve(source_.size() + edits_.size() * 8);
    std::size_t copied = 0;
    for (const Edit& edit : edits_) {
      if (edit.at < copied) continue;
      out.append(source_.substr(copied, edit.at - copied));
      out.append(edit.replacement);
      copied = edit.at + edit.length;
    }
    out.append(source_.substr(copied));
    return out;
  }

private:
  std::string_view source_;
  std::size_t rawTextEnd_ = 0;
  std::vector<Edit> edits_;
};

}  // namespace

std::optional<std::string> RewriteForBrowserTree(std::string_view source, const GumboNode& document) {
  Rewriter rewriter(source);
  // A <noscript>'s inside is never entered: in a browser it holds no elements.
  WalkTree(document, [&rewriter](const GumboNode& node) {
    if (IsHtmlElement(node, GUMBO_TAG_NOSCRIPT)) {
      rewriter.Noscript(node);
      return false;
    }
    if (IsHtmlElement(node, GUMBO_TAG_FORM)) {
      if (node.parse_flags & GUMBO_INSERTION_FROM_ISINDEX) rewriter.Isindex(node);
      rewriter.Form(node);
    }
    return true;
  });
  return rewriter.Result();
}

}  // namespace render
