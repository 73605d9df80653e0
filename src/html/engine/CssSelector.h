#pragma once
// Selectors as CSS Selectors level 3 has them, with :not(), :is() and
// :where() taking selector lists as browsers now do, parsed from a rule's
// prelude and matched against elements of a gumbo tree.
#include "html/engine/CssTokenizer.h"

#include <gumbo.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace render::css {

struct ComplexSelector;

struct SimpleSelector {
  enum class Kind : std::uint8_t {
    Type,       // text: the name, in lower case
    Id,         // text: the id
    Class,      // text: the class
    Attribute,  // text: the name in lower case; value and op
    Pseudo,     // pseudo
    AnyOf,      // :is() and :where(): list
    NoneOf,     // :not(): list
    Never,      // a state no render has (:hover, :visited) or a pseudo-element
    Before,     // ::before and ::after: matches the element they belong to
    After,
  };
  enum class Op : std::uint8_t { Exists, Equals, Includes, DashMatch, Prefix, Suffix, Substring };
  enum class Pseudo : std::uint8_t {
    Root,
    Empty,
    NthChild,  // also :first-child, :last-child and :only-child, with a, b and fromEnd
    NthOfType,
    OnlyChild,
    OnlyOfType,
    Link,
    Checked,
    Disabled,
    Enabled,
    Lang,  // text: the language range, in lower case
  };

  Kind kind = Kind::Type;
  std::string text;
  std::string value;
  Op op = Op::Exists;
  bool ignoreCase = false;
  Pseudo pseudo = Pseudo::Root;
  int a = 0;
  int b = 0;
  bool fromEnd = false;
  std::vector<ComplexSelector> list;
};

enum class Combinator : std::uint8_t { Descendant, Child, NextSibling, LaterSibling };

// Compounds from the rightmost (the subject) to the left; combinators[i]
// joins compounds[i] to compounds[i + 1].
struct ComplexSelector {
  std::vector<std::vector<SimpleSelector>> compounds;
  std::vector<Combinator> combinators;
  std::uint32_t specificity = 0;  // ids, classes and types, 10 bits each
  // What the selector styles: the element, or the box generated before or after it.
  enum class Target : std::uint8_t { Element, Before, After } target = Target::Element;
};

// The selector list of a rule's prelude (without white space at either
// end), or nullopt when any of its selectors is invalid, as a browser then
// drops the whole rule.
std::optional<std::vector<ComplexSelector>> ParseSelectorList(const std::vector<Token>& prelude);

// Counts the work of matching, so that hostile selectors cannot make it
// unbounded: once `remaining` runs out, nothing matches any more and
// `exhausted` is set.
struct MatchBudget {
  std::uint64_t remaining;
  bool exhausted = false;
};

bool Matches(const ComplexSelector& selector, const GumboNode& element, MatchBudget& budget);

}  // namespace render::css
