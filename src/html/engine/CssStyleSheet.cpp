/*
 * Turns CSS text into style rules for the few properties in kProperties and answers media queries
 * for one fixed imaginary screen. Parser holds one token of lookahead in current_; its methods
 * leave that token just past what they consumed, or on a delimiter their caller must handle. Rules
 * recurses through AtRule into @media, @supports and @layer blocks, while QualifiedRule pairs a
 * selector list with the declarations that MakeDeclaration accepts. The rule vector and the
 * running selector count are passed by reference from StyleSheets::Add, so they build up over
 * several sheets. A style attribute enters at Declarations, and MediaMatches uses the query
 * functions without a Parser.
 */
#include "html/engine/CssStyleSheet.h"

#include "core/Ascii.h"

#include <initializer_list>
#include <optional>
#include <string>

namespace render::css {

namespace {

using ascii::EqualsIgnoringCase;

// @media inside @media deeper than this is skipped rather than entered.
constexpr int kMaxRuleNesting = 32;
// A selector list longer than this is dropped unread: no page needs one.
constexpr std::size_t kMaxPreludeTokens = 65536;
// No value of the properties kept has more keywords than this.
constexpr std::size_t kMaxValueTokens = 16;

// The value is a plain byte so that tables for different enums can share one Lookup.
struct Keyword {
  std::string_view name;
  std::uint8_t value;
};

// Erases the enum type; the byte is either stored in Declaration::value as it is or cast back, as
// for WideKeyword. A literal 0 is also accepted, for tables that are used just to test membership.
template <typename Enum>
constexpr Keyword K(std::string_view name, Enum value) {
  return {name, std::uint8_t(value)};
}

// Callers must test whether the result is present, not whether it is non-zero: a keyword mapped to
// 0 is still a match.
std::optional<std::uint8_t> Lookup(std::string_view name, std::initializer_list<Keyword> table) {
  for (const Keyword& keyword : table)
    if (EqualsIgnoringCase(name, keyword.name)) return keyword.value;
  return std::nullopt;
}

// Reduces a display value to the coarser set of boxes kept here, so that flow-root, list-item and
// table-caption all become Block and grid becomes Flex. One keyword is looked up directly; more
// are sorted into outer, inner and list-item first and then combined. For example, "inline
// flow-root" gives InlineBlock.
std::optional<std::uint8_t> DisplayValue(const std::vector<std::string>& words) {
  if (words.size() == 1) {
    return Lookup(words[0], {
                                K("none", Display::None),
                                K("contents", Display::Contents),
                                K("block", Display::Block),
                                K("flow-root", Display::Block),
                                K("list-item", Display::Block),
                                K("table-caption", Display::Block),
                                K("-webkit-box", Display::Block),
                                K("inline", Display::Inline),
                                K("ruby", Display::Inline),
                                K("ruby-text", Display::Inline),
                                K("inline-block", Display::InlineBlock),
                                K("inline-flex", Display::InlineFlex),
                                K("inline-grid", Display::InlineFlex),
                                K("-webkit-inline-box", Display::InlineBlock),
                                K("flex", Display::Flex),
                                K("grid", Display::Flex),
                                K("table", Display::Table),
                                K("inline-table", Display::InlineTable),
                                K("table-row-group", Display::TableRowGroup),
                                K("table-header-group", Display::TableRowGroup),
                                K("table-footer-group", Display::TableRowGroup),
                                K("table-row", Display::TableRow),
                                K("table-cell", Display::TableCell),
                                K("table-column", Display::TableColumn),
                                K("table-column-group", Display::TableColumn),
                            });
  }
  // The two- and three-keyword forms: an outer display, an inner one and
  // list-item, in any order and each at most once.
  std::string outer, inner;
  bool listItem = false;
  for (const std::string& word : words) {
    if (EqualsIgnoringCase(word, "block") || EqualsIgnoringCase(word, "inline")) {
      // A non-empty string doubles as the mark that this slot is taken, so "block inline" is
      // rejected instead of the last word winning.
      if (!outer.empty()) return std::nullopt;
      outer = word;
    } else if (Lookup(word, {K("flow", 0), K("flow-root", 0), K("table", 0), K("flex", 0), K("grid", 0),
                             K("ruby", 0)})) {
      if (!inner.empty()) return std::nullopt;
      inner = word;
    } else if (EqualsIgnoringCase(word, "list-item")) {
      if (listItem) return std::nullopt;
      listItem = true;
    } else {
      return std::nullopt;
    }
  }
  // A missing outer keyword counts as block. With several words, none repeated, that can happen
  // just for an inner keyword beside list-item, as in "flow list-item", which gives Block.
  const bool isInline = EqualsIgnoringCase(outer, "inline");
  if (listItem) {
    // list-item combines with flow layout alone: "inline list-item" is an InlineBlock, while
    // "table list-item" is invalid.
    if (!inner.empty() && !EqualsIgnoringCase(inner, "flow") && !EqualsIgnoringCase(inner, "flow-root"))
      return std::nullopt;
    return std::uint8_t(isInline ? Display::InlineBlock : Display::Block);
  }
  if (inner.empty() || EqualsIgnoringCase(inner, "flow")) {
    return std::uint8_t(isInline ? Display::Inline : Display::Block);
  }
  if (EqualsIgnoringCase(inner, "flow-root"))
    return std::uint8_t(isInline ? Display::InlineBlock : Display::Block);
  if (EqualsIgnoringCase(inner, "table"))
    return std::uint8_t(isInline ? Display::InlineTable : Display::Table);
  if (EqualsIgnoringCase(inner, "ruby")) return std::uint8_t(isInline ? Display::Inline : Display::Block);
  // The loop let through no other inner keywords than those handled above, flex and grid, so this
  // needs no test. A new inner keyword in the loop's table must get its own case before this line.
  return std::uint8_t(isInline ? Display::InlineFlex : Display::Flex);
}

// white-space as the shorthand of white-space-collapse and text-wrap-mode:
// only the first decides the text.
std::optional<std::uint8_t> WhiteSpaceValue(const std::vector<std::string>& words, bool longhand) {
  // The older single keywords belong to the shorthand, so white-space-collapse skips this table
  // and "white-space-collapse: pre" ends up invalid.
  if (words.size() == 1 && !longhand) {
    if (auto value = Lookup(words[0], {
                                          K("normal", WhiteSpace::Collapse),
                                          K("nowrap", WhiteSpace::Collapse),
                                          K("pre", WhiteSpace::Preserve),
                                          K("pre-wrap", WhiteSpace::Preserve),
                                          K("break-spaces", WhiteSpace::Preserve),
                                          K("pre-line", WhiteSpace::PreserveBreaks),
                                      }))
      return value;
  }
  std::optional<std::uint8_t> collapse;
  // Records that a wrapping keyword was seen, to reject a second one and to let it stand alone;
  // which keyword it was does not matter to the result.
  bool wrap = false;
  for (const std::string& word : words) {
    if (auto value = Lookup(word, {
                                      K("collapse", WhiteSpace::Collapse),
                                      K("preserve", WhiteSpace::Preserve),
                                      K("break-spaces", WhiteSpace::Preserve),
                                      K("preserve-breaks", WhiteSpace::PreserveBreaks),
                                  })) {
      if (collapse) return std::nullopt;
      collapse = value;
    } else if (!longhand && (EqualsIgnoringCase(word, "wrap") || EqualsIgnoringCase(word, "nowrap"))) {
      if (wrap) return std::nullopt;
      wrap = true;
    } else {
      return std::nullopt;
    }
  }
  if (!collapse && !wrap) return std::nullopt;
  // With a wrapping keyword alone, as in "white-space: wrap", collapsing takes its default.
  // "nowrap preserve" gives Preserve, in either order.
  return collapse ? collapse : std::uint8_t(WhiteSpace::Collapse);
}

// full-width and full-size-kana are checked for validity but leave no trace in the result:
// "full-width uppercase" gives Uppercase and "full-width" alone gives None. A repeated keyword
// fails its condition and falls through to the final rejection.
std::optional<std::uint8_t> TextTransformValue(const std::vector<std::string>& words) {
  std::optional<std::uint8_t> casing;
  bool width = false, kana = false;
  for (const std::string& word : words) {
    if (auto value =
            Lookup(word, {K("uppercase", TextTransform::Uppercase), K("lowercase", TextTransform::Lowercase),
                          K("capitalize", TextTransform::Capitalize)})) {
      if (casing) return std::nullopt;
      casing = value;
    } else if (EqualsIgnoringCase(word, "full-width") && !width) {
      width = true;
    } else if (EqualsIgnoringCase(word, "full-size-kana") && !kana) {
      kana = true;
    } else if (EqualsIgnoringCase(word, "none") && words.size() == 1) {
      // none is accepted just as the whole value, so "none uppercase" drops the declaration rather
      // than one of its words.
      return std::uint8_t(TextTransform::None);
    } else {
      return std::nullopt;
    }
  }
  return casing ? casing : std::uint8_t(TextTransform::None);
}

struct PropertyName {
  std::string_view name;
  Property property;
};

// Two names may share a property, as white-space and white-space-collapse do. MakeDeclaration
// tells these two apart by the length of the name, so another alias of WhiteSpace would need a
// look at that test.
constexpr PropertyName kProperties[] = {
    {"display", Property::Display},
    {"visibility", Property::Visibility},
    {"white-space", Property::WhiteSpace},
    {"white-space-collapse", Property::WhiteSpace},
    {"text-transform", Property::TextTransform},
    {"float", Property::Float},
    {"position", Property::Position},
    {"content", Property::Content},
};

// Builds a declaration from the identifiers of its value; notOnlyWords says that something else
// stood among them, such as a string, a number or a function. An empty result means that the
// declaration is to be ignored, for an unknown property or an invalid value, so that it cannot
// override an earlier valid one.
std::optional<Declaration> MakeDeclaration(std::string_view name,
                                           const std::vector<std::string>& words,
                                           bool notOnlyWords,
                                           bool important) {
  const PropertyName* known = nullptr;
  for (const PropertyName& candidate : kProperties)
    if (EqualsIgnoringCase(name, candidate.name)) known = &candidate;
  if (!known) return std::nullopt;
  Declaration declaration{known->property, 0};
  declaration.important = important;
  if (known->property == Property::Content) {
    // Strings, counters and the rest: anything but none and normal makes a box.
    if (words.empty() && !notOnlyWords) return std::nullopt;
    // Content is settled before the general handling of wide keywords, so inherit or initial
    // becomes Content::None here and `wide` is left alone. A value such as "\201C" or counter(n)
    // has no words but sets notOnlyWords, and therefore counts as Generated.
    const bool none = !notOnlyWords && words.size() == 1 &&
                      Lookup(words[0], {K("none", 0), K("normal", 0), K("inherit", 0), K("initial", 0),
                                        K("unset", 0), K("revert", 0)});
    declaration.value = std::uint8_t(none ? Content::None : Content::Generated);
    return declaration;
  }
  // The remaining properties take identifiers alone, so a value with var() or a number in it is
  // dropped as a whole.
  if (words.empty() || notOnlyWords) return std::nullopt;
  // A wide keyword counts just when it is the entire value. In "inherit block" it goes on to the
  // property's own table, which does not know it. When one is found, value stays 0 and `wide`
  // carries the meaning.
  if (words.size() == 1) {
    if (auto wide = Lookup(words[0], {K("inherit", WideKeyword::Inherit), K("initial", WideKeyword::Initial),
                                      K("unset", WideKeyword::Unset), K("revert", WideKeyword::Revert),
                                      K("revert-layer", WideKeyword::Revert)})) {
      declaration.wide = WideKeyword(*wide);
      return declaration;
    }
  }
  std::optional<std::uint8_t> value;
  switch (known->property) {
    case Property::Display:
      value = DisplayValue(words);
      break;
    case Property::Visibility:
      if (words.size() == 1)
        value = Lookup(words[0], {K("visible", Visibility::Visible), K("hidden", Visibility::Hidden),
                                  K("collapse", Visibility::Hidden)});
      break;
    case Property::WhiteSpace:
      // True for white-space-collapse, whose 20 characters exceed the 11 of white-space; it
      // selects the stricter longhand grammar.
      value = WhiteSpaceValue(words, name.size() > std::string_view("white-space").size());
      break;
    case Property::TextTransform:
      value = TextTransformValue(words);
      break;
    case Property::Float:
      if (words.size() == 1)
        value =
            Lookup(words[0], {K("none", Float::None), K("left", Float::Floated), K("right", Float::Floated),
                              K("inline-start", Float::Floated), K("inline-end", Float::Floated)});
      break;
    // Already returned above.
    case Property::Content:
      break;
    case Property::Position:
      if (words.size() == 1)
        value = Lookup(words[0], {K("static", Position::InFlow), K("relative", Position::InFlow),
                                  K("sticky", Position::InFlow), K("absolute", Position::OutOfFlow),
                                  K("fixed", Position::OutOfFlow)});
      break;
  }
  // Also reached when a property that takes one keyword was given several, since its case then
  // leaves value unset.
  if (!value) return std::nullopt;
  declaration.value = *value;
  return declaration;
}

// A Function token includes its opening parenthesis, so it opens a block that a RightParen closes.
// Leaving it out would unbalance every depth count that meets something like counter(n).
bool IsBlockOpen(TokenType type) {
  return type == TokenType::LeftCurly || type == TokenType::LeftParen || type == TokenType::LeftSquare ||
         type == TokenType::Function;
}

// Callers keep one depth for all kinds of bracket instead of a stack.
bool IsBlockClose(TokenType type) {
  return type == TokenType::RightCurly || type == TokenType::RightParen || type == TokenType::RightSquare;
}

// --- Media queries ------------------------------------------------------------

constexpr double kScreenWidth = 800;
// Taller or narrower values would also have to change the fixed answer to the orientation feature
// in FeatureMatches, which is landscape because 800 exceeds 600.
constexpr double kScreenHeight = 600;
// Serves em and rem alike, as a media query does not depend on the font size of any element: 40em
// is 640 pixels.
constexpr double kFontSize = 16;

// Zero may come without a unit; any other bare number is no length. An unknown unit gives no
// value, which makes the feature asking for it fail.
std::optional<double> LengthInPixels(const Token& token) {
  if (token.Is(TokenType::Number) && token.number == 0) return 0.0;
  if (!token.Is(TokenType::Dimension)) return std::nullopt;
  const std::string& unit = token.text;
  if (EqualsIgnoringCase(unit, "px")) return token.number;
  if (EqualsIgnoringCase(unit, "em") || EqualsIgnoringCase(unit, "rem")) return token.number * kFontSize;
  // An inch has 96 pixels and 72 points, so 72pt gives 96. The units below rest on the same inch:
  // 2.54cm and 25.4mm also give 96.
  if (EqualsIgnoringCase(unit, "pt")) return token.number * 96 / 72;
  if (EqualsIgnoringCase(unit, "pc")) return token.number * 16;
  if (EqualsIgnoringCase(unit, "in")) return token.number * 96;
  if (EqualsIgnoringCase(unit, "cm")) return token.number * 96 / 2.54;
  if (EqualsIgnoringCase(unit, "mm")) return token.number * 96 / 25.4;
  return std::nullopt;
}

// The actual size is on the left of the operator. Whatever is not one of the four orderings is
// taken as "=", an exact comparison of doubles.
bool Compare(double actual, std::string_view op, double wanted) {
  if (op == "<") return actual < wanted;
  if (op == "<=") return actual <= wanted;
  if (op == ">") return actual > wanted;
  if (op == ">=") return actual >= wanted;
  return actual == wanted;
}

// Mirrors an operator for swapped operands; it does not negate it. "600px <= width" says the same
// as "width >= 600px", so "<=" becomes ">=" and not ">".
std::string_view Flip(std::string_view op) {
  if (op == "<") return ">";
  if (op == "<=") return ">=";
  if (op == ">") return "<";
  if (op == ">=") return "<=";
  return op;
}

// One media feature in parentheses, as its tokens without white space:
// (name), (name: value), (name op value) or (value op name op value).
bool FeatureMatches(const std::vector<Token>& tokens) {
  // The comparison operators come as delims: "<", ">", "=" and "<=", ">=".
  std::vector<std::string> ops;
  // Points into `tokens`, which stays unchanged meanwhile. A null entry marks the place of an
  // operator.
  std::vector<const Token*> operands;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (token.IsDelim('<') || token.IsDelim('>') || token.IsDelim('=')) {
      std::string op(1, token.delim);
      // The tokenizer gives "<=" as two delims, so the "=" is joined to the operator here and
      // stepped over; otherwise it would count as a second operator and the range forms below
      // would not fit.
      if (token.delim != '=' && i + 1 < tokens.size() && tokens[i + 1].IsDelim('=')) {
        op += '=';
        ++i;
      }
      ops.push_back(op);
      operands.push_back(nullptr);
    } else {
      operands.push_back(&token);
    }
  }
  // The window is taken to fill the screen, so the device- names give the same sizes. Other names
  // have no size, and the callers treat that as no match.
  const auto dimension = [](std::string_view name) -> std::optional<double> {
    if (EqualsIgnoringCase(name, "width") || EqualsIgnoringCase(name, "device-width")) return kScreenWidth;
    if (EqualsIgnoringCase(name, "height") || EqualsIgnoringCase(name, "device-height")) return kScreenHeight;
    return std::nullopt;
  };
  if (!ops.empty()) {
    // Range syntax: the name is an ident among the operands.
    std::vector<const Token*> values;
    for (const Token* operand : operands)
      if (operand) values.push_back(operand);
    if (values.size() == 2 && ops.size() == 1) {
      // The name may be on either side. For (600px <= width) it is second, so the operator is
      // flipped to ">=" and the test becomes 800 >= 600, which holds.
      const bool nameFirst = values[0]->Is(TokenType::Ident);
      const Token& nameToken = nameFirst ? *values[0] : *values[1];
      const auto actual = dimension(nameToken.text);
      const auto wanted = LengthInPixels(nameFirst ? *values[1] : *values[0]);
      if (!actual || !wanted) return false;
      return Compare(*actual, nameFirst ? std::string_view(ops[0]) : Flip(ops[0]), *wanted);
    }
    if (values.size() == 3 && ops.size() == 2 && values[1]->Is(TokenType::Ident)) {
      const auto actual = dimension(values[1]->text);
      const auto low = LengthInPixels(*values[0]);
      const auto high = LengthInPixels(*values[2]);
      if (!actual || !low || !high) return false;
      // The name is in the middle, so just the first operator has to be flipped. (400px < width <=
      // 700px) becomes 800 > 400 and 800 <= 700, which fails on the second part.
      return Compare(*actual, Flip(ops[0]), *low) && Compare(*actual, ops[1], *high);
    }
    return false;
  }
  if (tokens.empty() || !tokens[0].Is(TokenType::Ident)) return false;
  std::string name = tokens[0].text;
  // The comparisons and the prefix test below are case-sensitive, so the name is lowered once
  // here.
  for (char& c : name) c = ascii::ToLower(c);
  // A feature without a value asks whether it is non-zero: true for color, width and height, false
  // for grid. Any other name is false too.
  if (tokens.size() == 1)
    return name == "color" || name == "width" || name == "height" || name == "grid" ? name != "grid" : false;
  // The value must be a single token, so (aspect-ratio: 4/3), with five tokens in all, does not
  // match.
  if (tokens.size() != 3 || !tokens[1].Is(TokenType::Colon)) return false;
  const Token& value = tokens[2];
  for (const char* prefix : {"min-", "max-"}) {
    if (name.rfind(prefix, 0) != 0) continue;
    // Both prefixes are four characters long. For (min-width: 600px) this leaves "width", and the
    // test is 800 >= 600.
    const auto actual = dimension(std::string_view(name).substr(4));
    const auto wanted = LengthInPixels(value);
    if (!actual || !wanted) return false;
    // The second letter tells "min-" from "max-". Both bounds are inclusive.
    return prefix[1] == 'i' ? *actual >= *wanted : *actual <= *wanted;
  }
  // Without a prefix the size must be equal: (width: 50em) is 800 pixels and matches, (width:
  // 799px) does not.
  if (const auto actual = dimension(name)) {
    const auto wanted = LengthInPixels(value);
    return wanted && *actual == *wanted;
  }
  // The features below have one fixed answer each, that of a light landscape screen with scripting
  // and no special preferences.
  const auto is = [&value](std::string_view word) {
    return value.Is(TokenType::Ident) && EqualsIgnoringCase(value.text, word);
  };
  if (name == "orientation") return is("landscape");
  if (name == "prefers-color-scheme") return is("light");
  if (name == "prefers-reduced-motion" || name == "prefers-contrast") return is("no-preference");
  if (name == "scripting") return is("enabled");
  return false;
}

// One query of a media query list: [not|only] type [and (feature)]...,
// or (feature) [and (feature)]...
bool QueryMatches(const std::vector<Token>& tokens) {
  std::size_t i = 0;
  const auto skipSpace = [&] {
    while (i < tokens.size() && tokens[i].Is(TokenType::Whitespace)) ++i;
  };
  skipSpace();
  if (i == tokens.size()) return true;  // an empty list matches all
  bool negate = false;
  bool matches = true;
  // True until a media type or a feature has been read. It keeps a second type out: in "screen
  // print" the last word is neither a type nor "and", so the query fails.
  bool expectType = true;
  if (tokens[i].Is(TokenType::Ident) && EqualsIgnoringCase(tokens[i].text, "not")) {
    negate = true;
    ++i;
    skipSpace();
  } else if (tokens[i].Is(TokenType::Ident) && EqualsIgnoringCase(tokens[i].text, "only")) {
    ++i;
    skipSpace();
  }
  while (i < tokens.size()) {
    const Token& token = tokens[i];
    if (token.Is(TokenType::Ident) && expectType) {
      // Any other type, such as print, is valid but does not match; reading goes on, since a
      // leading "not" may still turn the result round.
      matches = EqualsIgnoringCase(token.text, "all") || EqualsIgnoringCase(token.text, "screen");
      expectType = false;
      ++i;
    } else if (token.Is(TokenType::Ident) && EqualsIgnoringCase(token.text, "and")) {
      ++i;
    } else if (token.Is(TokenType::LeftParen)) {
      expectType = false;
      std::vector<Token> feature;
      int depth = 1;
      // Collects the tokens up to the parenthesis that closes this one, counting nested brackets
      // so that an inner ")" does not end the feature early. White space is left out because
      // FeatureMatches goes by token positions.
      for (++i; i < tokens.size(); ++i) {
        if (IsBlockOpen(tokens[i].type)) ++depth;
        if (IsBlockClose(tokens[i].type) && --depth == 0) break;
        if (!tokens[i].Is(TokenType::Whitespace)) feature.push_back(tokens[i]);
      }
      if (i == tokens.size()) return false;
      ++i;
      // The feature's tokens are consumed even when the result is already false, so that something
      // unreadable further on is still noticed.
      matches = matches && FeatureMatches(feature);
    } else {
      return false;  // what this cannot read applies to no screen: "not all"
    }
    skipSpace();
  }
  // "not" applies to the whole query: "not screen and (min-width: 900px)" is false inside and so
  // true here. The early returns above go past this, so "not" cannot turn an unreadable query into
  // a match.
  return negate ? !matches : matches;
}

// Splits the list at its commas and matches when one of the queries does, so "print, screen"
// applies.
bool MediaListMatches(const std::vector<Token>& tokens) {
  std::vector<Token> query;
  bool any = false;
  bool empty = true;
  int depth = 0;
  for (const Token& token : tokens) {
    if (IsBlockOpen(token.type)) ++depth;
    if (IsBlockClose(token.type)) --depth;
    // A comma within brackets belongs to its query and does not split the list.
    if (token.Is(TokenType::Comma) && depth == 0) {
      any = any || QueryMatches(query);
      query.clear();
      empty = false;
      continue;
    }
    if (!token.Is(TokenType::Whitespace)) empty = false;
    query.push_back(token);
  }
  if (empty) return true;
  // The last query has no comma after it and is still waiting in `query`.
  return any || QueryMatches(query);
}

// --- The parser -------------------------------------------------------------

class Parser {
public:
  // Reads the first token at once, as Rules and Declarations both expect current_ to be the one to
  // look at next.
  explicit Parser(std::string_view text) : tokens_(text) { Advance(); }

  // A list of rules until the end, or until the "}" that closes the block
  // they are in (consumed); rules go into `rules` when `apply` is set.
  void Rules(std::vector<StyleRule>* rules, int nesting, std::size_t& simpleSelectors) {
    while (true) {
      switch (current_.type) {
        case TokenType::End:
          return;
        case TokenType::RightCurly:
          if (nesting == 0) {
            // At nesting 0 Prelude does not stop at "}" but takes it in, which is also what moves
            // this loop forward. In "} p { display: none }" the prelude starts with the brace, and
            // the block after it is consumed with it.
            QualifiedRule(rules, nesting, simpleSelectors);  // a stray "}" makes its rule invalid
            break;
          }
          Advance();
          return;
        case TokenType::Whitespace:
        case TokenType::Cdo:
        case TokenType::Cdc:
          Advance();
          break;
        case TokenType::AtKeyword:
          AtRule(rules, nesting, simpleSelectors);
          break;
        default:
          QualifiedRule(rules, nesting, simpleSelectors);
          break;
      }
    }
  }

  // Declarations until the end or a "}" at this level (consumed).
  std::vector<Declaration> Declarations() {
    std::vector<Declaration> out;
    while (true) {
      switch (current_.type) {
        case TokenType::End:
          return out;
        case TokenType::RightCurly:
          Advance();
          return out;
        case TokenType::Whitespace:
        case TokenType::Semicolon:
          Advance();
          break;
        case TokenType::Ident: {
          // Copied because Advance replaces current_.
          std::string name = current_.text;
          Advance();
          SkipSpace();
          if (!current_.Is(TokenType::Colon)) {
            // This stops on the ";" or "}" without consuming it, and the outer loop then handles
            // either one.
            SkipDeclaration();
            break;
          }
          Advance();
          std::vector<std::string> words;
          bool notOnlyWords = false;
          bool valid = true;
          bool important = false;
          while (!current_.Is(TokenType::End) && !current_.Is(TokenType::Semicolon) &&
                 !current_.Is(TokenType::RightCurly)) {
            if (current_.Is(TokenType::Whitespace)) {
              Advance();
            } else if (current_.IsDelim('!') && !important) {
              Advance();
              SkipSpace();
              // After "!" nothing but "important" will do. Another word makes the declaration
              // invalid and stays current, so the value loop goes on to the end of the
              // declaration.
              important = current_.Is(TokenType::Ident) && EqualsIgnoringCase(current_.text, "important");
              valid = valid && important;
              if (important) Advance();
            } else if (current_.Is(TokenType::Ident) && !important && words.size() < kMaxValueTokens) {
              words.push_back(current_.text);
              Advance();
            } else {
              // Also reached by words beyond kMaxValueTokens and by anything that follows
              // "!important". The first spoils a list of keywords; the second makes the
              // declaration invalid.
              notOnlyWords = true;
              valid = valid && !important && !current_.Is(TokenType::BadString) &&
                      !current_.Is(TokenType::BadUrl);
              // A bracketed part is skipped as a whole, so that a ";" or "}" inside it does not
              // end the declaration.
              if (IsBlockOpen(current_.type))
                SkipBlock();
              else
                Advance();
            }
          }
          // An invalid declaration is dropped alone and its neighbours are kept. Repeated
          // properties all stay in the list, in source order.
          if (valid)
            if (std::optional<Declaration> declaration =
                    MakeDeclaration(name, words, notOnlyWords, important))
              out.push_back(*declaration);
          break;
        }
        default:
          // The current token is none of the ones SkipDeclaration stops at, so at least one token
          // is consumed and the loop cannot stall.
          SkipDeclaration();
          break;
      }
    }
  }

private:
  void Advance() { current_ = tokens_.Next(); }
  void SkipSpace() {
    while (current_.Is(TokenType::Whitespace)) Advance();
  }

  // From an opening token to just past its matching close, iteratively.
  void SkipBlock() {
    // The current token must be an opening one: depth is unsigned, and a close at the start would
    // wrap it below zero. An unclosed block ends with the input.
    std::size_t depth = 0;
    do {
      if (IsBlockOpen(current_.type)) ++depth;
      if (IsBlockClose(current_.type)) --depth;
      Advance();
    } while (depth > 0 && !current_.Is(TokenType::End));
  }

  // A declaration that cannot be read: up to the next ";" or the "}" that
  // ends the block (left for the caller).
  void SkipDeclaration() {
    while (!current_.Is(TokenType::End) && !current_.Is(TokenType::Semicolon) &&
           !current_.Is(TokenType::RightCurly)) {
      if (IsBlockOpen(current_.type))
        SkipBlock();
      else
        Advance();
    }
  }

  // Component values up to a "{" or ";" at this level, which is left current.
  std::vector<Token> Prelude(bool stopAtSemicolon, bool nested) {
    std::vector<Token> prelude;
    // Describes the latest prelude alone, so it has to be read before Prelude is called again.
    preludeTooLong_ = false;
    std::size_t depth = 0;
    while (!current_.Is(TokenType::End)) {
      if (depth == 0 &&
          (current_.Is(TokenType::LeftCurly) || (stopAtSemicolon && current_.Is(TokenType::Semicolon))))
        break;
      // Inside a block this brace ends the enclosing rule list. It is left current for Rules to
      // consume.
      if (depth == 0 && nested && current_.Is(TokenType::RightCurly)) break;
      if (IsBlockOpen(current_.type)) ++depth;
      // An unmatched close leaves depth at 0 instead of wrapping it, so the "{" that follows is
      // still found.
      if (IsBlockClose(current_.type) && depth > 0) --depth;
      // Past the limit tokens are still read, just not stored, which keeps the parser in step with
      // the text. The move comes after the type tests above, and Advance then refills current_.
      if (prelude.size() < kMaxPreludeTokens)
        prelude.push_back(std::move(current_));
      else
        preludeTooLong_ = true;
      Advance();
    }
    return prelude;
  }

  void AtRule(std::vector<StyleRule>* rules, int nesting, std::size_t& simpleSelectors) {
    const std::string name = current_.text;
    Advance();
    const std::vector<Token> prelude = Prelude(true, nesting > 0);
    // At-rules without a block, such as @import, end here. A "}" that stopped the prelude stays
    // for the enclosing Rules.
    if (!current_.Is(TokenType::LeftCurly)) {
      if (current_.Is(TokenType::Semicolon)) Advance();
      return;
    }
    bool enter = false;
    if (EqualsIgnoringCase(name, "media")) {
      enter = MediaListMatches(prelude);
    } else if (EqualsIgnoringCase(name, "supports")) {
      // What a browser supports is more than what is read here: a condition
      // is taken as met unless it asks for something to be unsupported.
      enter = true;
      for (const Token& token : prelude)
        if (token.Is(TokenType::Ident) && EqualsIgnoringCase(token.text, "not")) enter = false;
    } else if (EqualsIgnoringCase(name, "layer")) {
      // The rules inside are added in source order like any others; the layer's name is not passed
      // on.
      enter = true;
    }
    // Blocks of other at-rules are skipped whole, as the "from" and "to" of @keyframes would
    // otherwise be read as selectors. The nesting limit bounds the recursion between this method
    // and Rules. SkipBlock needs the "{" still current, while Rules starts after it.
    if (!enter || nesting >= kMaxRuleNesting) {
      SkipBlock();
      return;
    }
    Advance();
    Rules(rules, nesting + 1, simpleSelectors);
  }

  void QualifiedRule(std::vector<StyleRule>* rules, int nesting, std::size_t& simpleSelectors) {
    std::vector<Token> prelude = Prelude(false, nesting > 0);
    if (!current_.Is(TokenType::LeftCurly)) return;  // at the end, or a stray "}" left for the caller
    Advance();
    // The stored part of an overlong list is thrown away, since its first tokens might form a
    // valid list that says something else than the whole.
    if (preludeTooLong_) prelude.clear();
    while (!prelude.empty() && prelude.back().Is(TokenType::Whitespace)) prelude.pop_back();
    std::optional<std::vector<ComplexSelector>> selectors = ParseSelectorList(prelude);
    // Read even when the selectors are invalid, so that the block is consumed and the next rule
    // starts in the right place.
    std::vector<Declaration> declarations = Declarations();
    // The count is raised after this check, so the rule that crosses the limit is still added and
    // leaves the total above it. Later rules are parsed but not kept.
    if (!selectors || declarations.empty() || !rules || simpleSelectors > maxSimpleSelectors_) return;
    // Has to come before the selectors are moved into the rule.
    for (const ComplexSelector& selector : *selectors) simpleSelectors += Count(selector);
    rules->push_back({std::move(*selectors), std::move(declarations)});
  }

  // Measures a selector's size, including the lists nested in its simple selectors. Each compound
  // costs one more than it holds: two compounds of two and one simple selectors give 3 + 2 = 5.
  static std::size_t Count(const ComplexSelector& selector) {
    std::size_t count = 0;
    for (const auto& compound : selector.compounds) {
      count += compound.size() + 1;
      for (const SimpleSelector& simple : compound)
        for (const ComplexSelector& inner : simple.list) count += Count(inner);
    }
    return count;
  }

  Tokenizer tokens_;
  Token current_;
  bool preludeTooLong_ = false;
  std::size_t maxSimpleSelectors_ = SheetLimits{}.maxSimpleSelectors;
};

}  // namespace

// Appends the rules of one more sheet to those already held. After it has failed once, the count
// stays above the limit and later calls return false without parsing.
bool StyleSheets::Add(std::string_view text) {
  if (simpleSelectors_ > limits_.maxSimpleSelectors) return false;
  Parser(text).Rules(&rules_, 0, simpleSelectors_);
  if (simpleSelectors_ > limits_.maxSimpleSelectors) {
    // Gives up the rules of earlier sheets too, not just those of this text. clear() alone would
    // keep the capacity, so the vector is also asked to shrink.
    rules_.clear();
    rules_.shrink_to_fit();
    return false;
  }
  return true;
}

// The attribute has no braces around it, so reading starts directly at the first declaration and
// normally runs to the end of the text.
std::vector<Declaration> ParseStyleAttribute(std::string_view text) { return Parser(text).Declarations(); }

// Evaluates a query list given as text in the same way as the prelude of an @media rule. The End
// token is left out, because the query functions find the end by the size of the vector.
bool MediaMatches(std::string_view mediaQueryList) {
  Tokenizer tokenizer(mediaQueryList);
  std::vector<Token> tokens;
  for (Token token = tokenizer.Next(); !token.Is(TokenType::End); token = tokenizer.Next())
    tokens.push_back(std::move(token));
  return MediaListMatches(tokens);
}

}  // namespace render::css
