/*
 * Turns the tokens of a rule's prelude into a list of selectors, then decides whether an element
 * of a gumbo tree matches one of them. The parser is a recursive descent that stores a selector
 * subject first, so that matching starts at the element in hand and works outwards through its
 * earlier siblings and its ancestors. Input that is not understood fails the whole list, while a
 * condition that is understood but cannot hold here is kept as Kind::Never and simply fails to
 * match. Matching draws on a MatchBudget that is passed down through all the calls; once that is
 * exhausted the answer is no match, whatever the element.
 */
#include "html/engine/CssSelector.h"

#include "core/Ascii.h"
#include "html/engine/ElementBox.h"
#include "html/engine/TreeWalk.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace render::css {

namespace {

using ascii::EqualsIgnoringCase;
using Kind = SimpleSelector::Kind;
using Pseudo = SimpleSelector::Pseudo;

// :not(:is(:not(...))) deeper than this is taken as invalid: every level
// costs a frame of recursion in parsing and in matching.
constexpr int kMaxNesting = 32;
// Matching recurses once per compound; a longer chain is taken as invalid.
constexpr std::size_t kMaxCompounds = 1024;

// A specificity packs three counts of ten bits each into one number: ids from bit 20, classes from
// bit 10, types from bit 0. Comparing two of them as plain integers therefore compares ids first,
// then classes, then types. "#a .b p" gives 1048576 + 1024 + 1 = 1049601.
constexpr std::uint32_t kIdWeight = 1u << 20;
constexpr std::uint32_t kClassWeight = 1u << 10;
constexpr std::uint32_t kTypeWeight = 1;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii::ToLower(c);
  return out;
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view candidate : names)
    if (EqualsIgnoringCase(name, candidate)) return true;
  return false;
}

// Specificity adds up per kind, each saturating rather than carrying over.
std::uint32_t AddSpecificity(std::uint32_t a, std::uint32_t b) {
  std::uint32_t sum = 0;
  for (const std::uint32_t weight : {kIdWeight, kClassWeight, kTypeWeight}) {
    // The mask takes one ten-bit count out of each operand. Without the cap, 1023 classes plus one
    // more would be 1024 * 1024, which is exactly the weight of one id.
    const std::uint32_t part = std::min<std::uint32_t>(((a / weight) & 1023) + ((b / weight) & 1023), 1023);
    sum += part * weight;
  }
  return sum;
}

// States that a page rendered once, never touched, never shows.
bool IsNeverMatchingPseudoClass(std::string_view name) {
  // A name in this list still parses, as Kind::Never, so the other selectors beside it in the list
  // stay in force. A name found nowhere fails the whole list.
  return IsOneOf(name, {"hover",
                        "active",
                        "focus",
                        "focus-within",
                        "focus-visible",
                        "visited",
                        "target",
                        "target-within",
                        "current",
                        "past",
                        "future",
                        "playing",
                        "paused",
                        "fullscreen",
                        "modal",
                        "autofill",
                        "-webkit-autofill",
                        "placeholder-shown",
                        "indeterminate",
                        "default",
                        "valid",
                        "invalid",
                        "in-range",
                        "out-of-range",
                        "required",
                        "optional",
                        "read-write",
                        "user-invalid",
                        "user-valid",
                        "popover-open",
                        "picture-in-picture",
                        "host"});
}

bool IsPseudoElement(std::string_view name, bool doubleColon) {
  // These four count as pseudo-elements after one colon or two. The names further down need two,
  // so ":marker" is refused here and then fails as an unknown pseudo-class.
  if (IsOneOf(name, {"before", "after", "first-line", "first-letter"})) return true;
  if (!doubleColon) return false;
  return IsOneOf(name, {"selection", "marker", "placeholder", "backdrop", "file-selector-button", "cue",
                        "grammar-error", "spelling-error", "target-text"}) ||
         (name.size() > 8 && EqualsIgnoringCase(name.substr(0, 8), "-webkit-"));
}

// Reads the tokens from pos_ up to but not including end_. Nested parsers work on a smaller range
// of the same vector, which is held by reference and must outlive them all. After a failure pos_
// may stand anywhere: a failure is passed up until the whole parse gives nullopt, so nobody reads
// on from there.
class SelectorParser {
public:
  // The depth counts how many :not(), :is() or :where() surround this range. Parsers made for the
  // inside of an attribute or of :lang() keep the depth of their parent.
  SelectorParser(const std::vector<Token>& tokens, std::size_t begin, std::size_t end, int depth)
      : tokens_(tokens), pos_(begin), end_(end), depth_(depth) {}

  // Reads selectors separated by commas, and one bad selector fails them all. An empty range and a
  // trailing comma fail too, because Complex() then finds nothing to read.
  std::optional<std::vector<ComplexSelector>> List() {
    if (depth_ > kMaxNesting) return std::nullopt;
    std::vector<ComplexSelector> list;
    while (true) {
      std::optional<ComplexSelector> complex = Complex();
      if (!complex) return std::nullopt;
      list.push_back(std::move(*complex));
      SkipSpace();
      if (AtEnd()) return list;
      if (!Peek().Is(TokenType::Comma)) return std::nullopt;
      ++pos_;
    }
  }

private:
  bool AtEnd() const { return pos_ >= end_; }
  const Token& Peek() const { return tokens_[pos_]; }
  bool SkipSpace() {
    bool skipped = false;
    while (!AtEnd() && Peek().Is(TokenType::Whitespace)) {
      ++pos_;
      skipped = true;
    }
    return skipped;
  }

  // The index of the token that closes the block opened at `open`.
  std::size_t BlockEnd(std::size_t open) const {
    // Counting starts at the opening token itself, so the depth is 1 after the first step and the
    // token that brings it back to 0 is the partner. In ":not(:is(a))" the depth from "not(" goes
    // 1, 2, 1, 0 and the last parenthesis is returned. An unclosed block gives end_, which both
    // callers treat as an error.
    int depth = 0;
    for (std::size_t i = open; i < end_; ++i) {
      const TokenType type = tokens_[i].type;
      if (type == TokenType::Function || type == TokenType::LeftParen || type == TokenType::LeftSquare)
        ++depth;
      else if (type == TokenType::RightParen || type == TokenType::RightSquare)
        if (--depth == 0) return i;
    }
    return end_;
  }

  // Reads one selector from left to right and stops on a comma or at the end of the range, which
  // List() relies on. There is one combinator fewer than there are compounds.
  std::optional<ComplexSelector> Complex() {
    SkipSpace();
    std::vector<std::vector<SimpleSelector>> compounds;
    std::vector<Combinator> combinators;
    // One running sum for the whole selector: Compound() and the methods below it add to it in
    // place.
    std::uint32_t specificity = 0;
    while (true) {
      std::optional<std::vector<SimpleSelector>> compound = Compound(specificity);
      if (!compound) return std::nullopt;
      compounds.push_back(std::move(*compound));
      if (compounds.size() > kMaxCompounds) return std::nullopt;
      // White space is a combinator just when another compound follows it directly. Before a
      // comma, the end, or one of the signs it means nothing, so "a > b" gives a single Child and
      // no Descendant.
      const bool spaced = SkipSpace();
      if (AtEnd() || Peek().Is(TokenType::Comma)) break;
      if (Peek().IsDelim('>') || Peek().IsDelim('+') || Peek().IsDelim('~')) {
        combinators.push_back(Peek().delim == '>'   ? Combinator::Child
                              : Peek().delim == '+' ? Combinator::NextSibling
                                                    : Combinator::LaterSibling);
        ++pos_;
        SkipSpace();
      } else if (spaced) {
        combinators.push_back(Combinator::Descendant);
      } else {
        // Compound() stopped at a token it cannot use, and neither a space nor a sign separates it
        // from what came before.
        return std::nullopt;
      }
    }
    ComplexSelector complex;
    // Reversed so that matching can start at the subject. "div > p em" is stored as em, p, div
    // with the combinators Descendant, Child: combinators[i] joins compounds[i] to compounds[i +
    // 1], and MatchFrom() depends on that.
    complex.compounds.assign(std::make_move_iterator(compounds.rbegin()),
                             std::make_move_iterator(compounds.rend()));
    complex.combinators.assign(combinators.rbegin(), combinators.rend());
    complex.specificity = specificity;
    // ::before and ::after belong to the subject; anywhere else the selector is invalid.
    for (std::size_t c = 0; c < complex.compounds.size(); ++c) {
      for (const SimpleSelector& simple : complex.compounds[c]) {
        if (simple.kind != Kind::Before && simple.kind != Kind::After) continue;
        // After the reversal index 0 is the subject, the rightmost compound as written.
        if (c != 0) return std::nullopt;
        complex.target =
            simple.kind == Kind::Before ? ComplexSelector::Target::Before : ComplexSelector::Target::After;
      }
    }
    return complex;
  }

  // Reads simple selectors for as long as they follow each other without a gap, and leaves pos_ on
  // the first token that cannot belong to the compound. The specificity is increased as it goes.
  std::optional<std::vector<SimpleSelector>> Compound(std::uint32_t& specificity) {
    std::vector<SimpleSelector> compound;
    if (!TypeSelector(compound, specificity)) return std::nullopt;
    bool afterPseudoElement = false;
    while (!AtEnd()) {
      const Token& token = Peek();
      SimpleSelector simple;
      if (token.Is(TokenType::Hash)) {
        // A hash such as "#1a" is a hash token but not a valid id, so it is no selector.
        if (!token.hashIsId) return std::nullopt;
        simple.kind = Kind::Id;
        simple.text = token.text;
        specificity = AddSpecificity(specificity, kIdWeight);
        ++pos_;
      } else if (token.IsDelim('.')) {
        ++pos_;
        if (AtEnd() || !Peek().Is(TokenType::Ident)) return std::nullopt;
        simple.kind = Kind::Class;
        simple.text = Peek().text;
        specificity = AddSpecificity(specificity, kClassWeight);
        ++pos_;
      } else if (token.Is(TokenType::LeftSquare)) {
        if (!Attribute(simple)) return std::nullopt;
        specificity = AddSpecificity(specificity, kClassWeight);
      } else if (token.Is(TokenType::Colon)) {
        ++pos_;
        // The tokenizer gives "::" as two colon tokens, so the second one has to be looked for
        // here.
        const bool doubleColon = !AtEnd() && Peek().Is(TokenType::Colon);
        if (doubleColon) ++pos_;
        if (AtEnd()) return std::nullopt;
        if (!PseudoSelector(simple, doubleColon, afterPseudoElement, specificity)) return std::nullopt;
      } else {
        break;
      }
      // A condition written after a pseudo-element, as in "p::before:hover", would have to hold
      // for the pseudo-element, which is no node of the tree. The flag is already set when the
      // pseudo-element itself gets here, hence the exception for Before and After.
      if (afterPseudoElement && simple.kind != Kind::Before && simple.kind != Kind::After)
        simple.kind = Kind::Never;
      compound.push_back(std::move(simple));
    }
    if (compound.empty()) return std::nullopt;
    return compound;
  }

  // An optional type or universal selector, with an optional namespace
  // prefix: "*|" and "|" only, since no sheet here declares namespaces.
  bool TypeSelector(std::vector<SimpleSelector>& compound, std::uint32_t& specificity) {
    // Returning false means invalid, not absent: a compound that starts with "." or "#" returns
    // true with nothing added. Failing at the end of the range is what refuses a dangling
    // combinator as in "a >".
    if (AtEnd()) return false;
    const auto isName = [](const Token& t) { return t.Is(TokenType::Ident) || t.IsDelim('*'); };
    bool anyNamespace = true;
    if (Peek().IsDelim('|')) {
      anyNamespace = false;
      ++pos_;
      if (AtEnd() || !isName(Peek())) return false;
    } else if (Peek().IsDelim('*') && pos_ + 1 < end_ && tokens_[pos_ + 1].IsDelim('|')) {
      // "*|p" allows any namespace and so means the same as plain "p"; the prefix is skipped and
      // the name is read below.
      pos_ += 2;
      if (AtEnd() || !isName(Peek())) return false;
    } else if (Peek().Is(TokenType::Ident) && pos_ + 1 < end_ && tokens_[pos_ + 1].IsDelim('|') &&
               pos_ + 2 < end_ && isName(tokens_[pos_ + 2])) {
      return false;  // a prefix no @namespace declares
    }
    if (!isName(Peek())) return true;
    SimpleSelector simple;
    if (Peek().Is(TokenType::Ident)) {
      simple.kind = Kind::Type;
      simple.text = Lower(Peek().text);
      specificity = AddSpecificity(specificity, kTypeWeight);
    } else if (!anyNamespace) {
      simple.kind = Kind::Never;  // elements in no namespace: none in an HTML tree
    } else {
      ++pos_;
      return true;  // "*" matches anything and adds nothing
    }
    // "|p" asks for an element in no namespace. It has already added its type weight above, so it
    // counts as written even though it never matches.
    if (!anyNamespace) simple.kind = Kind::Never;
    compound.push_back(std::move(simple));
    ++pos_;
    return true;
  }

  bool Attribute(SimpleSelector& simple) {
    // The closing bracket is found first and the inside gets a parser of its own, so a malformed
    // attribute cannot read on into the rest of the selector. This parser moves past the bracket
    // before the inside is looked at.
    const std::size_t close = BlockEnd(pos_);
    if (close >= end_) return false;
    SelectorParser inner(tokens_, pos_ + 1, close, depth_);
    pos_ = close + 1;
    simple.kind = Kind::Attribute;
    inner.SkipSpace();
    if (inner.AtEnd() || !inner.Peek().Is(TokenType::Ident)) return false;
    simple.text = Lower(inner.Peek().text);
    ++inner.pos_;
    inner.SkipSpace();
    if (inner.AtEnd()) return true;
    // A reference into the token vector, not into the parser, so it stays good when inner.pos_
    // moves on.
    const Token& first = inner.Peek();
    if (first.IsDelim('=')) {
      simple.op = SimpleSelector::Op::Equals;
      ++inner.pos_;
    } else if (first.type == TokenType::Delim && inner.pos_ + 1 < inner.end_ &&
               inner.tokens_[inner.pos_ + 1].IsDelim('=')) {
      switch (first.delim) {
        case '~':
          simple.op = SimpleSelector::Op::Includes;
          break;
        case '|':
          simple.op = SimpleSelector::Op::DashMatch;
          break;
        case '^':
          simple.op = SimpleSelector::Op::Prefix;
          break;
        case '$':
          simple.op = SimpleSelector::Op::Suffix;
          break;
        case '*':
          simple.op = SimpleSelector::Op::Substring;
          break;
        default:
          return false;
      }
      inner.pos_ += 2;
    } else {
      return false;
    }
    inner.SkipSpace();
    // The value may be a bare name or a quoted string. A number is neither, so [width=5] is
    // invalid and has to be written [width="5"].
    if (inner.AtEnd() || !(inner.Peek().Is(TokenType::Ident) || inner.Peek().Is(TokenType::String)))
      return false;
    simple.value = inner.Peek().text;
    ++inner.pos_;
    inner.SkipSpace();
    if (!inner.AtEnd() && inner.Peek().Is(TokenType::Ident)) {
      if (EqualsIgnoringCase(inner.Peek().text, "i"))
        simple.ignoreCase = true;
      else if (!EqualsIgnoringCase(inner.Peek().text, "s"))
        return false;
      ++inner.pos_;
      inner.SkipSpace();
    }
    // Anything left before the bracket makes the selector invalid, such as the last word in [a=b i
    // j].
    return inner.AtEnd();
  }

  // Called with pos_ on the token after the colon or colons. False fails the whole list; a known
  // name that cannot hold here returns true with Kind::Never. The specificity is added in here
  // rather than by Compound(), because it depends on the name: a type for a pseudo-element, a
  // class for most pseudo-classes, and the arguments' own for :not() and :is().
  bool PseudoSelector(SimpleSelector& simple,
                      bool doubleColon,
                      bool& afterPseudoElement,
                      std::uint32_t& specificity) {
    const Token& token = Peek();
    if (token.Is(TokenType::Ident)) {
      ++pos_;
      if (IsPseudoElement(token.text, doubleColon)) {
        simple.kind = Kind::Never;
        // Before and After are set just at the top level, where Complex() turns them into the
        // target. Inside :is() and the like the kind stays Never.
        if (depth_ == 0 && EqualsIgnoringCase(token.text, "before")) simple.kind = Kind::Before;
        if (depth_ == 0 && EqualsIgnoringCase(token.text, "after")) simple.kind = Kind::After;
        afterPseudoElement = true;
        specificity = AddSpecificity(specificity, kTypeWeight);
        return true;
      }
      if (doubleColon) return false;
      specificity = AddSpecificity(specificity, kClassWeight);
      return IdentPseudoClass(token.text, simple);
    }
    if (!token.Is(TokenType::Function)) return false;
    const std::size_t close = BlockEnd(pos_);
    if (close >= end_) return false;
    const std::string name = Lower(token.text);
    const std::size_t argsBegin = pos_ + 1;
    // Moves past the whole call at once. The arguments are read below through the range from
    // argsBegin to close, so the branches need not leave pos_ in the right place themselves.
    pos_ = close + 1;
    if (doubleColon) {
      simple.kind = Kind::Never;
      afterPseudoElement = true;
      specificity = AddSpecificity(specificity, kTypeWeight);
      return IsOneOf(name, {"part", "slotted", "highlight", "cue"});
    }
    if (name == "not" || name == "is" || name == "where") {
      std::optional<std::vector<ComplexSelector>> list =
          SelectorParser(tokens_, argsBegin, close, depth_ + 1).List();
      if (!list) return false;
      simple.kind = name == "not" ? Kind::NoneOf : Kind::AnyOf;
      // The heaviest argument counts, whichever one matches: ":is(#a, .b)" weighs as much as an id
      // even for an element that matches by .b. :where() adds nothing at all.
      if (name != "where") {
        std::uint32_t highest = 0;
        for (const ComplexSelector& complex : *list) highest = std::max(highest, complex.specificity);
        specificity = AddSpecificity(specificity, highest);
      }
      simple.list = std::move(*list);
      return true;
    }
    // Placed after the return for :not(), :is() and :where(), which must not get a class weight on
    // top of their arguments'.
    specificity = AddSpecificity(specificity, kClassWeight);
    // The arguments are skipped unread. The selector stays valid but matches nothing, so its
    // neighbours in the list survive.
    if (name == "has") {
      simple.kind = Kind::Never;
      return true;
    }
    if (name == "lang") {
      SelectorParser inner(tokens_, argsBegin, close, depth_);
      inner.SkipSpace();
      if (inner.AtEnd() || !(inner.Peek().Is(TokenType::Ident) || inner.Peek().Is(TokenType::String)))
        return false;
      simple.kind = Kind::Pseudo;
      simple.pseudo = Pseudo::Lang;
      simple.text = Lower(inner.Peek().text);
      ++inner.pos_;
      inner.SkipSpace();
      return inner.AtEnd();
    }
    const bool ofType = name == "nth-of-type" || name == "nth-last-of-type";
    // Any other function name is unknown and fails the list.
    if (!ofType && name != "nth-child" && name != "nth-last-child") return false;
    simple.kind = Kind::Pseudo;
    simple.pseudo = ofType ? Pseudo::NthOfType : Pseudo::NthChild;
    simple.fromEnd = name.find("last") != std::string::npos;
    return ParseAnPlusB(argsBegin, close, simple.a, simple.b);
  }

  static bool IdentPseudoClass(std::string_view name, SimpleSelector& simple) {
    simple.kind = Kind::Pseudo;
    // Matching knows no scoping element, so :scope is taken as the root.
    if (EqualsIgnoringCase(name, "root") || EqualsIgnoringCase(name, "scope")) {
      simple.pseudo = Pseudo::Root;
    } else if (EqualsIgnoringCase(name, "empty")) {
      simple.pseudo = Pseudo::Empty;
    } else if (IsOneOf(name, {"first-child", "last-child", "first-of-type", "last-of-type"})) {
      simple.pseudo = name.find("type") != std::string_view::npos ? Pseudo::NthOfType : Pseudo::NthChild;
      // These are the nth forms with a fixed place: "last-child" is nth-last-child(1). The field a
      // is left untouched and has to be 0 in a new SimpleSelector for this to mean one place.
      simple.b = 1;
      simple.fromEnd = EqualsIgnoringCase(name.substr(0, 4), "last");
    } else if (EqualsIgnoringCase(name, "only-child")) {
      simple.pseudo = Pseudo::OnlyChild;
    } else if (EqualsIgnoringCase(name, "only-of-type")) {
      simple.pseudo = Pseudo::OnlyOfType;
    } else if (IsOneOf(name, {"link", "any-link", "-webkit-any-link"})) {
      simple.pseudo = Pseudo::Link;
    } else if (EqualsIgnoringCase(name, "checked")) {
      simple.pseudo = Pseudo::Checked;
    } else if (EqualsIgnoringCase(name, "disabled")) {
      simple.pseudo = Pseudo::Disabled;
    } else if (EqualsIgnoringCase(name, "enabled")) {
      simple.pseudo = Pseudo::Enabled;
    } else if (IsNeverMatchingPseudoClass(name)) {
      simple.kind = Kind::Never;
    } else {
      return false;
    }
    return true;
  }

  // The An+B notation, from its tokens written back out without white space
  // around the signs: "odd", "even", "3", "-n+2", "2n-1".
  bool ParseAnPlusB(std::size_t begin, std::size_t end, int& a, int& b) const {
    // The tokenizer cuts this notation in ways that do not follow its meaning: "2n-1" is one
    // dimension with the unit "n-1", while "-n+2" is a name and a number. Joined into one string
    // again, both can be split at the "n".
    std::string text;
    for (std::size_t i = begin; i < end; ++i) {
      const Token& token = tokens_[i];
      // A number too long for this buffer is cut by snprintf, but still has far more than the nine
      // digits parseInt accepts, so it is refused and not misread.
      char number[32];
      switch (token.type) {
        case TokenType::Whitespace:
          text += ' ';
          break;
        case TokenType::Ident:
          text += Lower(token.text);
          break;
        case TokenType::Number:
          if (!token.isInteger) return false;
          std::snprintf(number, sizeof number, "%+.0f", token.number);
          text += number;
          break;
        case TokenType::Dimension:
          if (!token.isInteger) return false;
          std::snprintf(number, sizeof number, "%.0f", token.number);
          text += number;
          text += Lower(token.text);
          break;
        case TokenType::Delim:
          if (token.delim != '+' && token.delim != '-') return false;
          text += token.delim;
          break;
        default:
          return false;
      }
    }
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text == "odd") {
      a = 2;
      b = 1;
      return true;
    }
    // Has to come before the search for "n" below, since "even" contains one.
    if (text == "even") {
      a = 2;
      b = 0;
      return true;
    }
    const std::size_t n = text.find('n');
    const auto parseInt = [](std::string_view digits, int& out) {
      // Nine digits at most, so the largest value is 999999999 and neither the sum nor its
      // negation can overflow an int.
      if (digits.empty() || digits.size() > 9) return false;
      out = 0;
      for (char c : digits) {
        if (!ascii::IsDigit(c)) return false;
        out = out * 10 + (c - '0');
      }
      return true;
    };
    const auto parseSigned = [&](std::string_view s, int& out) {
      int sign = 1;
      if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        sign = s[0] == '-' ? -1 : 1;
        s.remove_prefix(1);
      }
      if (!parseInt(s, out)) return false;
      out *= sign;
      return true;
    };
    if (n == std::string::npos) {
      // No "n" means one fixed place. A space left inside, as between a sign and its digits, is an
      // error.
      a = 0;
      return text.find(' ') == std::string::npos && parseSigned(text, b);
    }
    // Splits at the "n": what stands before it is a, what follows is b. "-n+2" gives the
    // coefficient "-", so a = -1, and the rest "+2", so b = 2, which matches places 1 and 2. A
    // missing number before the "n" counts as 1.
    const std::string_view coefficient = std::string_view(text).substr(0, n);
    if (coefficient.empty() || coefficient == "+")
      a = 1;
    else if (coefficient == "-")
      a = -1;
    else if (!parseSigned(coefficient, a))
      return false;
    std::string rest;
    for (char c : std::string_view(text).substr(n + 1))
      if (c != ' ') rest += c;
    b = 0;
    if (rest.empty()) return true;
    // The second part needs a sign, so "2n1" is refused.
    if (rest[0] != '+' && rest[0] != '-') return false;
    return parseSigned(rest, b);
  }

  const std::vector<Token>& tokens_;
  std::size_t pos_;
  std::size_t end_;
  int depth_;
};

// --- Matching ---------------------------------------------------------------

const GumboNode* ParentElement(const GumboNode& element) {
  // The parent of the root element is the document, which is no element. The null returned there
  // ends the climb in MatchFrom().
  const GumboNode* parent = element.parent;
  return parent && parent->type == GUMBO_NODE_ELEMENT ? parent : nullptr;
}

const GumboNode* PreviousElement(const GumboNode& element) {
  const GumboNode* parent = element.parent;
  if (!parent) return nullptr;
  const GumboVector* siblings = ChildNodes(*parent);
  if (!siblings) return nullptr;
  // Walks back over text and comments to the nearest element. The test comes before the decrement
  // takes effect, so index 0 ends the loop and the unsigned counter is never used after wrapping.
  for (unsigned i = unsigned(element.index_within_parent); i-- > 0;)
    if (ChildAt(*siblings, i).type == GUMBO_NODE_ELEMENT) return &ChildAt(*siblings, i);
  return nullptr;
}

bool SameType(const GumboNode& a, const GumboNode& b) {
  // Compares names rather than gumbo's tag numbers: elements gumbo does not know all share
  // GUMBO_TAG_UNKNOWN, so <x-a> and <x-b> would look alike.
  return a.v.element.tag_namespace == b.v.element.tag_namespace && TagName(a) == TagName(b);
}

// The element's 1-based place among its element siblings (of its type), from
// the start or from the end.
int PlaceAmongSiblings(const GumboNode& element, bool ofType, bool fromEnd, MatchBudget& budget) {
  const GumboNode* parent = element.parent;
  if (!parent) return 1;
  const GumboVector* siblings = ChildNodes(*parent);
  if (!siblings) return 1;
  int place = 1;
  const unsigned self = unsigned(element.index_within_parent);
  // The number of nodes to look at, text and comments included. With the children text, li, text,
  // li, li and the element at index 3, three nodes lie before it and one after it; one li is found
  // either way, so its place is 2 from both ends.
  const unsigned count = fromEnd ? siblings->length - self - 1 : self;
  // The whole walk is paid for in advance. If the budget cannot cover it, nothing is walked and
  // the result is 0, which is no valid place and which the callers turn into no match.
  if (budget.remaining < count) {
    budget.remaining = 0;
    budget.exhausted = true;
    return 0;
  }
  budget.remaining -= count;
  for (unsigned k = 1; k <= count; ++k) {
    const GumboNode& sibling = ChildAt(*siblings, fromEnd ? self + k : self - k);
    if (sibling.type == GUMBO_NODE_ELEMENT && (!ofType || SameType(sibling, element))) ++place;
  }
  return place;
}

// Asks whether some n of 0 or more gives a * n + b == place. For 2n+1 and place 5 the difference
// is 4, which divides by 2 into n = 2. For 3n+8 and place 5 it is -3, so n would be -1 and the
// answer is no.
bool MatchesNth(int a, int b, int place) {
  // Place 0 comes from an exhausted budget. Without this line it would satisfy "even", where the
  // difference would be 0.
  if (place <= 0) return false;
  if (a == 0) return place == b;
  // Taken in long long, since b can be close to a billion on either side of zero.
  const long long diff = static_cast<long long>(place) - b;
  return diff % a == 0 && diff / a >= 0;
}

// HTML attributes whose values a selector matches in any case.
bool HasCaseInsensitiveValue(std::string_view name) {
  return IsOneOf(name,
                 {"accept",     "accept-charset", "align",     "alink",    "axis",     "bgcolor", "charset",
                  "checked",    "clear",          "codetype",  "color",    "compact",  "declare", "defer",
                  "dir",        "direction",      "disabled",  "enctype",  "face",     "frame",   "hreflang",
                  "http-equiv", "lang",           "language",  "link",     "media",    "method",  "multiple",
                  "nohref",     "noresize",       "noshade",   "nowrap",   "readonly", "rel",     "rev",
                  "rules",      "scope",          "scrolling", "selected", "shape",    "target",  "text",
                  "type",       "valign",         "valuetype", "vlink"});
}

bool ValueMatches(const SimpleSelector& s, std::string_view value, bool ignoreCase) {
  const auto equal = [ignoreCase](std::string_view x, std::string_view y) {
    return ignoreCase ? EqualsIgnoringCase(x, y) : x == y;
  };
  const std::string_view want = s.value;
  switch (s.op) {
    case SimpleSelector::Op::Exists:
      return true;
    case SimpleSelector::Op::Equals:
      return equal(value, want);
    case SimpleSelector::Op::Includes: {
      // A word of the value is never empty and holds no white space, so such a wanted text can
      // equal none of them and the scan is spared.
      if (want.empty() || want.find_first_of(" \t\n\f\r") != std::string_view::npos) return false;
      std::size_t i = 0;
      while (i < value.size()) {
        while (i < value.size() && ascii::IsWhitespace(value[i])) ++i;
        std::size_t end = i;
        while (end < value.size() && !ascii::IsWhitespace(value[end])) ++end;
        if (end > i && equal(value.substr(i, end - i), want)) return true;
        i = end;
      }
      return false;
    }
    case SimpleSelector::Op::DashMatch:
      // Matches the whole value or a beginning that ends right before a hyphen: "en" takes "en"
      // and "en-US" but not "english". The size is compared first, so the index stays inside the
      // value.
      return equal(value, want) || (value.size() > want.size() && value[want.size()] == '-' &&
                                    equal(value.substr(0, want.size()), want));
    case SimpleSelector::Op::Prefix:
      // An empty wanted text is refused here and in the next two cases, because every string
      // starts with, ends with and contains the empty one.
      return !want.empty() && value.size() >= want.size() && equal(value.substr(0, want.size()), want);
    case SimpleSelector::Op::Suffix:
      return !want.empty() && value.size() >= want.size() &&
             equal(value.substr(value.size() - want.size()), want);
    case SimpleSelector::Op::Substring:
      if (want.empty()) return false;
      if (!ignoreCase) return value.find(want) != std::string_view::npos;
      // Written as a sum because value.size() - want.size() would wrap around when the wanted text
      // is the longer one.
      for (std::size_t i = 0; i + want.size() <= value.size(); ++i)
        if (EqualsIgnoringCase(value.substr(i, want.size()), want)) return true;
      return false;
  }
  return false;
}

bool MatchesAttribute(const SimpleSelector& s, const GumboNode& element) {
  const GumboVector& attributes = element.v.element.attributes;
  const bool html = element.v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
  for (unsigned i = 0; i < attributes.length; ++i) {
    const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
    // An attribute in a namespace, such as xlink:href on an SVG element, does not answer to a
    // selector without a prefix.
    if (attribute->attr_namespace != GUMBO_ATTR_NAMESPACE_NONE) continue;
    if (!EqualsIgnoringCase(attribute->name, s.text)) continue;
    const bool ignoreCase = s.ignoreCase || (html && HasCaseInsensitiveValue(s.text));
    // The first attribute of that name decides; the loop does not go on when its value fails.
    return ValueMatches(s, attribute->value, ignoreCase);
  }
  return false;
}

bool HasClass(const GumboNode& element, std::string_view name) {
  const char* classes = AttributeValue(element, "class");
  if (!classes) return false;
  const std::string_view value = classes;
  std::size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && ascii::IsWhitespace(value[i])) ++i;
    std::size_t end = i;
    while (end < value.size() && !ascii::IsWhitespace(value[end])) ++end;
    // Compares whole words and minds the case: "nav" is found in "main nav" but not in "navbar" or
    // "Nav".
    if (end > i && value.substr(i, end - i) == name) return true;
    i = end;
  }
  return false;
}

// The language of an element: its own lang attribute or its nearest
// ancestor's; empty when none says.
std::string_view LanguageOf(const GumboNode& element) {
  // The nearest element that names a language wins over those further up, and on one element lang
  // wins over xml:lang.
  for (const GumboNode* node = &element; node && node->type == GUMBO_NODE_ELEMENT; node = node->parent) {
    if (const char* lang = AttributeValue(*node, "lang")) return lang;
    if (const char* lang = AttributeValue(*node, "xml:lang")) return lang;
  }
  return {};
}

bool IsFormControl(const GumboNode& element) {
  if (element.v.element.tag_namespace != GUMBO_NAMESPACE_HTML) return false;
  switch (element.v.element.tag) {
    case GUMBO_TAG_BUTTON:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_OPTGROUP:
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_FIELDSET:
      return true;
    default:
      return false;
  }
}

bool MatchesPseudo(const SimpleSelector& s, const GumboNode& element, MatchBudget& budget) {
  const GumboTag tag = element.v.element.tag;
  const bool html = element.v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
  switch (s.pseudo) {
    case Pseudo::Root:
      // Goes by position rather than by name: the root is whichever element hangs directly from
      // the document.
      return element.parent && element.parent->type == GUMBO_NODE_DOCUMENT;
    case Pseudo::Empty: {
      const GumboVector& children = element.v.element.children;
      for (unsigned i = 0; i < children.length; ++i) {
        const GumboNodeType type = ChildAt(children, i).type;
        // Comments are the one kind of child that is allowed. Even a single space between the tags
        // is a text node and makes the element not empty.
        if (type != GUMBO_NODE_COMMENT) return false;
      }
      return true;
    }
    case Pseudo::NthChild:
    case Pseudo::NthOfType:
      return MatchesNth(s.a, s.b,
                        PlaceAmongSiblings(element, s.pseudo == Pseudo::NthOfType, s.fromEnd, budget));
    case Pseudo::OnlyChild:
    case Pseudo::OnlyOfType: {
      const bool ofType = s.pseudo == Pseudo::OnlyOfType;
      // An only child is first from both ends. The second walk, and its cost, is spared when the
      // first already says no.
      return PlaceAmongSiblings(element, ofType, false, budget) == 1 &&
             PlaceAmongSiblings(element, ofType, true, budget) == 1;
    }
    case Pseudo::Link:
      return html && (tag == GUMBO_TAG_A || tag == GUMBO_TAG_AREA || tag == GUMBO_TAG_LINK) &&
             AttributeValue(element, "href");
    case Pseudo::Checked:
      // Goes by the attributes in the source, as nothing on the page is ever clicked. An input
      // counts just when it is a checkbox or a radio button.
      if (!html) return false;
      if (tag == GUMBO_TAG_INPUT) {
        const char* type = AttributeValue(element, "type");
        return type && (EqualsIgnoringCase(type, "checkbox") || EqualsIgnoringCase(type, "radio")) &&
               AttributeValue(element, "checked");
      }
      return tag == GUMBO_TAG_OPTION && AttributeValue(element, "selected");
    case Pseudo::Disabled:
      return IsFormControl(element) && AttributeValue(element, "disabled");
    case Pseudo::Enabled:
      return IsFormControl(element) && tag != GUMBO_TAG_FIELDSET && !AttributeValue(element, "disabled");
    case Pseudo::Lang: {
      const std::string_view lang = LanguageOf(element);
      const std::string_view want = s.text;
      if (want == "*") return !lang.empty();
      // The same rule as for "|=", but in any case: :lang(en) holds for "en" and "en-GB" and not
      // for "eng".
      return EqualsIgnoringCase(lang, want) || (lang.size() > want.size() && lang[want.size()] == '-' &&
                                                EqualsIgnoringCase(lang.substr(0, want.size()), want));
    }
  }
  return false;
}

// Declared early because matching goes in a circle: MatchesSimple() calls this for :is() and
// :not(), and this comes back to MatchesSimple() through Matches(), MatchFrom() and
// MatchesCompound().
bool MatchesAny(const std::vector<ComplexSelector>& list, const GumboNode& element, MatchBudget& budget);

bool MatchesSimple(const SimpleSelector& s, const GumboNode& element, MatchBudget& budget) {
  switch (s.kind) {
    case Kind::Type:
      // Names in an HTML tree match in any case; those of SVG as written.
      if (element.v.element.tag_namespace == GUMBO_NAMESPACE_HTML)
        return EqualsIgnoringCase(TagName(element), s.text);
      return TagName(element) == s.text || EqualsIgnoringCase(TagName(element), s.text);
    case Kind::Id: {
      const char* id = AttributeValue(element, "id");
      return id && s.text == id;
    }
    case Kind::Class:
      return HasClass(element, s.text);
    case Kind::Attribute:
      return MatchesAttribute(s, element);
    case Kind::Pseudo:
      return MatchesPseudo(s, element, budget);
    case Kind::AnyOf:
      return MatchesAny(s.list, element, budget);
    case Kind::NoneOf:
      // When the budget runs out, MatchesAny() returns false without having looked at everything.
      // Negated, that would be a match, so exhaustion has to be checked after the call.
      return !MatchesAny(s.list, element, budget) && !budget.exhausted;
    case Kind::Never:
      return false;
    case Kind::Before:
    case Kind::After:
      // These say nothing about the element itself. Which box is meant is recorded in the
      // selector's target.
      return true;
  }
  return false;
}

// Takes one unit. The budget counts as exhausted at the first request it cannot meet, not when it
// reaches 0, so work that uses exactly the last unit still gives a valid answer.
bool Spend(MatchBudget& budget) {
  if (budget.remaining == 0) {
    budget.exhausted = true;
    return false;
  }
  --budget.remaining;
  return true;
}

bool MatchesCompound(const std::vector<SimpleSelector>& compound,
                     const GumboNode& element,
                     MatchBudget& budget) {
  // Each test of a compound against an element costs one unit, so long chains on deep trees come
  // to an end. The sibling walks for the nth forms are charged on top of this.
  if (!Spend(budget)) return false;
  for (const SimpleSelector& simple : compound)
    if (!MatchesSimple(simple, element, budget)) return false;
  return true;
}

// Where a failed match may resume: the standard way to keep matching of
// chains of descendant and sibling combinators from trying every path.
enum class Result { Matched, RestartFromLaterSibling, RestartFromDescendant, NotMatchedGlobally };

// Tests the element against compounds[index], then looks for a partner for the next compound among
// earlier siblings or ancestors, as the combinator says. The recursion goes one level per
// compound, which kMaxCompounds bounds. A failure tells the caller which of its remaining
// candidates are still worth trying.
Result MatchFrom(const ComplexSelector& selector,
                 std::size_t index,
                 const GumboNode& element,
                 MatchBudget& budget) {
  if (!MatchesCompound(selector.compounds[index], element, budget))
    return budget.exhausted ? Result::NotMatchedGlobally : Result::RestartFromLaterSibling;
  if (index + 1 == selector.compounds.size()) return Result::Matched;
  const Combinator combinator = selector.combinators[index];
  const bool sibling = combinator == Combinator::NextSibling || combinator == Combinator::LaterSibling;
  const GumboNode* next = sibling ? PreviousElement(element) : ParentElement(element);
  while (next) {
    const Result result = MatchFrom(selector, index + 1, *next, budget);
    // Both are final: either the rest of the chain has matched, or no other candidate can help.
    if (result == Result::Matched || result == Result::NotMatchedGlobally) return result;
    // "+" has a single candidate, so the loop must not go on. The caller gets the reason unchanged
    // and decides by its own combinator.
    if (combinator == Combinator::NextSibling) return result;
    // ">" has a single candidate too, the parent. Earlier siblings share that parent, so the
    // caller has to move to another ancestor to get a different one.
    if (combinator == Combinator::Child) return Result::RestartFromDescendant;
    // In ".a > .b ~ .c" a matching .b whose parent is not .a returns RestartFromDescendant. Any
    // other .b in the row has the same parent, so the remaining siblings are skipped.
    if (combinator == Combinator::LaterSibling && result == Result::RestartFromDescendant) return result;
    next = sibling ? PreviousElement(*next) : ParentElement(*next);
  }
  // Without earlier siblings left, a start under another ancestor may still succeed. Without
  // ancestors left nothing can: a start further up would have fewer still.
  return sibling ? Result::RestartFromDescendant : Result::NotMatchedGlobally;
}

bool MatchesAny(const std::vector<ComplexSelector>& list, const GumboNode& element, MatchBudget& budget) {
  for (const ComplexSelector& selector : list)
    if (Matches(selector, element, budget)) return true;
  return false;
}

}  // namespace

std::optional<std::vector<ComplexSelector>> ParseSelectorList(const std::vector<Token>& prelude) {
  // Depth 0 marks the top level, the one place where ::before and ::after can become the target.
  return SelectorParser(prelude, 0, prelude.size(), 0).List();
}

bool Matches(const ComplexSelector& selector, const GumboNode& element, MatchBudget& budget) {
  // False can also mean that the budget ran out before the answer was known; budget.exhausted
  // tells the two apart. A true result is about the element alone, so the caller has to look at
  // selector.target to see whether the element or its ::before or ::after is meant.
  if (budget.exhausted) return false;
  return MatchFrom(selector, 0, element, budget) == Result::Matched;
}

}  // namespace render::css
