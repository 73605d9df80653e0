#pragma once
// Style sheets and style attributes parsed as the CSS Syntax standard says,
// keeping only what decides the rendered text: the declarations of display,
// visibility, white-space, text-transform, float and position, each with a
// keyword value, in the rules whose media apply to a screen.
#include "html/engine/CssSelector.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace render::css {

// content matters only for ::before and ::after: their text is never part of
// the rendered text, but a box of theirs keeps spaces next to it.
enum class Property : std::uint8_t {
  Display,
  Visibility,
  WhiteSpace,
  TextTransform,
  Float,
  Position,
  Content
};
constexpr int kPropertyCount = 7;

enum class Display : std::uint8_t {
  None,
  Contents,
  Block,  // also list-item, flow-root, table-caption, -webkit-box
  Inline,
  InlineBlock,
  Flex,        // also grid: a container whose children are blockified
  InlineFlex,  // also inline-grid
  Table,
  InlineTable,
  TableRowGroup,
  TableRow,
  TableCell,
  TableColumn,
};
enum class Visibility : std::uint8_t { Visible, Hidden };  // collapse is hidden here
enum class WhiteSpace : std::uint8_t { Collapse, Preserve, PreserveBreaks };
enum class TextTransform : std::uint8_t { None, Uppercase, Lowercase, Capitalize };
// float and position only matter in whether they take the box out of flow.
enum class Float : std::uint8_t { None, Floated };
enum class Position : std::uint8_t { InFlow, OutOfFlow };

enum class Content : std::uint8_t { None, Generated };

// The CSS-wide keywords, in place of a property's own value.
enum class WideKeyword : std::uint8_t { None, Inherit, Initial, Unset, Revert };

struct Declaration {
  Property property;
  std::uint8_t value;  // the property's enum
  WideKeyword wide = WideKeyword::None;
  bool important = false;
};

struct StyleRule {
  std::vector<ComplexSelector> selectors;
  std::vector<Declaration> declarations;
};

// What a sheet may cost before it is dropped whole, as too costly to apply:
// the parsed rules' selectors are kept in memory for the whole render.
struct SheetLimits {
  std::size_t maxSimpleSelectors = 1'000'000;
};

class StyleSheets {
public:
  // Adds the rules of one <style> element's text, in order after those
  // added before. Returns false once the sheets together are too costly.
  bool Add(std::string_view text);
  const std::vector<StyleRule>& Rules() const { return rules_; }

private:
  std::vector<StyleRule> rules_;
  std::size_t simpleSelectors_ = 0;
  SheetLimits limits_;
};

// The declarations of a style attribute, in order.
std::vector<Declaration> ParseStyleAttribute(std::string_view text);

// Whether a media query list (as in @media or a media attribute) applies to
// the screen a page is rendered for: a screen 800 by 600 pixels wide.
bool MediaMatches(std::string_view mediaQueryList);

}  // namespace render::css
