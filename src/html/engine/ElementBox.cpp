/*
 * Decides which box an element gets when only default styles apply, and how it treats white space.
 * BoxOf picks the HTML, SVG or MathML rules by the element's namespace. For HTML, attributes and a
 * few special tags are looked at first, and a table built at compile time answers for the rest.
 * SVG and MathML go by tag name alone, which TagName takes from the parser or, for unknown tags,
 * from the markup as written.
 */
#include "html/engine/ElementBox.h"

#include "core/Ascii.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace render {

namespace {

// The default display of the HTML elements the parser knows, as the default
// style sheet gives it; every tag not listed is inline.
constexpr std::pair<GumboTag, Box> kHtmlBoxes[] = {
    // display: none
    {GUMBO_TAG_HEAD, Box::None},
    {GUMBO_TAG_TITLE, Box::None},
    {GUMBO_TAG_BASE, Box::None},
    {GUMBO_TAG_BASEFONT, Box::None},
    {GUMBO_TAG_LINK, Box::None},
    {GUMBO_TAG_META, Box::None},
    {GUMBO_TAG_STYLE, Box::None},
    {GUMBO_TAG_SCRIPT, Box::None},
    {GUMBO_TAG_NOSCRIPT, Box::None},
    {GUMBO_TAG_TEMPLATE, Box::None},
    {GUMBO_TAG_PARAM, Box::None},
    {GUMBO_TAG_SOURCE, Box::None},
    {GUMBO_TAG_TRACK, Box::None},
    {GUMBO_TAG_AREA, Box::None},
    {GUMBO_TAG_DATALIST, Box::None},
    {GUMBO_TAG_NOEMBED, Box::None},
    {GUMBO_TAG_NOFRAMES, Box::None},
    {GUMBO_TAG_RP, Box::None},
    {GUMBO_TAG_COL, Box::None},
    {GUMBO_TAG_COLGROUP, Box::None},
    // block-level
    {GUMBO_TAG_HTML, Box::Block},
    {GUMBO_TAG_BODY, Box::Block},
    {GUMBO_TAG_ADDRESS, Box::Block},
    {GUMBO_TAG_BLOCKQUOTE, Box::Block},
    {GUMBO_TAG_CENTER, Box::Block},
    {GUMBO_TAG_DIV, Box::Block},
    {GUMBO_TAG_FIGURE, Box::Block},
    {GUMBO_TAG_FIGCAPTION, Box::Block},
    {GUMBO_TAG_FOOTER, Box::Block},
    {GUMBO_TAG_FORM, Box::Block},
    {GUMBO_TAG_HEADER, Box::Block},
    {GUMBO_TAG_HR, Box::Block},
    {GUMBO_TAG_LEGEND, Box::Block},
    {GUMBO_TAG_LISTING, Box::Block},
    {GUMBO_TAG_MAIN, Box::Block},
    {GUMBO_TAG_PLAINTEXT, Box::Block},
    {GUMBO_TAG_PRE, Box::Block},
    {GUMBO_TAG_XMP, Box::Block},
    {GUMBO_TAG_ARTICLE, Box::Block},
    {GUMBO_TAG_ASIDE, Box::Block},
    {GUMBO_TAG_H1, Box::Block},
    {GUMBO_TAG_H2, Box::Block},
    {GUMBO_TAG_H3, Box::Block},
    {GUMBO_TAG_H4, Box::Block},
    {GUMBO_TAG_H5, Box::Block},
    {GUMBO_TAG_H6, Box::Block},
    {GUMBO_TAG_HGROUP, Box::Block},
    {GUMBO_TAG_NAV, Box::Block},
    {GUMBO_TAG_SECTION, Box::Block},
    {GUMBO_TAG_DIR, Box::Block},
    {GUMBO_TAG_DD, Box::Block},
    {GUMBO_TAG_DL, Box::Block},
    {GUMBO_TAG_DT, Box::Block},
    {GUMBO_TAG_MENU, Box::Block},
    {GUMBO_TAG_OL, Box::Block},
    {GUMBO_TAG_UL, Box::Block},
    {GUMBO_TAG_LI, Box::Block},
    {GUMBO_TAG_CAPTION, Box::Block},
    {GUMBO_TAG_FIELDSET, Box::Block},
    {GUMBO_TAG_SUMMARY, Box::Block},
    {GUMBO_TAG_OPTGROUP, Box::Block},
    {GUMBO_TAG_OPTION, Box::Option},
    {GUMBO_TAG_FRAMESET, Box::Block},
    {GUMBO_TAG_FRAME, Box::Block},
    {GUMBO_TAG_P, Box::Paragraph},
    {GUMBO_TAG_DETAILS, Box::Details},
    // tables
    {GUMBO_TAG_TABLE, Box::Table},
    {GUMBO_TAG_THEAD, Box::RowGroup},
    {GUMBO_TAG_TBODY, Box::RowGroup},
    {GUMBO_TAG_TFOOT, Box::RowGroup},
    {GUMBO_TAG_TR, Box::Row},
    {GUMBO_TAG_TD, Box::Cell},
    {GUMBO_TAG_TH, Box::Cell},
    // inline-level
    {GUMBO_TAG_BR, Box::LineBreak},
    {GUMBO_TAG_WBR, Box::WordBreak},
    {GUMBO_TAG_IMG, Box::Replaced},
    {GUMBO_TAG_IFRAME, Box::Replaced},
    {GUMBO_TAG_OBJECT, Box::Replaced},
    {GUMBO_TAG_VIDEO, Box::Replaced},
    {GUMBO_TAG_AUDIO, Box::Replaced},
    {GUMBO_TAG_CANVAS, Box::Replaced},
    {GUMBO_TAG_INPUT, Box::Replaced},
    {GUMBO_TAG_TEXTAREA, Box::Replaced},
    {GUMBO_TAG_PROGRESS, Box::Replaced},
    {GUMBO_TAG_METER, Box::Replaced},
    {GUMBO_TAG_BUTTON, Box::InlineBlock},
    {GUMBO_TAG_MARQUEE, Box::InlineBlock},
    {GUMBO_TAG_SELECT, Box::Select},
    {GUMBO_TAG_Q, Box::Quote},
};

// Box's first value is None, so a table that was only zero-initialized would hide the tags not
// listed; filling it with Inline prevents that. Should a tag be listed twice, the later entry
// wins.
constexpr std::array<Box, GUMBO_TAG_LAST + 1> MakeHtmlBoxTable() {
  std::array<Box, GUMBO_TAG_LAST + 1> table{};
  table.fill(Box::Inline);
  for (const auto& [tag, box] : kHtmlBoxes) table[tag] = box;
  return table;
}

// Indexed directly by GumboTag, so its size has to follow the enum up to GUMBO_TAG_LAST.
constexpr std::array<Box, GUMBO_TAG_LAST + 1> kHtmlBoxTable = MakeHtmlBoxTable();

using ascii::EqualsIgnoringCase;

// Ignores case because TagName gives known tags in lower case and others as written:
// "foreignObject" may arrive as "foreignobject", and "textPath" in whatever case the page used.
bool NameIsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view candidate : names)
    if (EqualsIgnoringCase(name, candidate)) return true;
  return false;
}

// Only presence counts, so controls="false" is as good as a bare controls.
bool HasAttribute(const GumboNode& element, const char* name) {
  return AttributeValue(element, name) != nullptr;
}

// Boxes that hang on an attribute or on a tag the parser does not know.
Box HtmlBoxOf(const GumboNode& element) {
  // The hidden check comes before the tag is looked at, so it overrides whatever box the tag would
  // have: a hidden <td> is None, not Cell. Only the value "until-found" leaves the box as it was.
  const GumboTag tag = element.v.element.tag;
  // A browser shows a hidden <marquee> all the same.
  if (const char* hidden = AttributeValue(element, "hidden");
      hidden && !EqualsIgnoringCase(hidden, "until-found") && tag != GUMBO_TAG_MARQUEE)
    return Box::None;
  // These cases answer before the table does, so the table's own entries for input and audio are
  // not reached from here. A change to either tag belongs in its case.
  switch (tag) {
    case GUMBO_TAG_INPUT: {
      const char* type = AttributeValue(element, "type");
      // An input with no type attribute is an ordinary control and takes its place in the line.
      return type && EqualsIgnoringCase(type, "hidden") ? Box::None : Box::Replaced;
    }
    case GUMBO_TAG_AUDIO:
      return HasAttribute(element, "controls") ? Box::Replaced : Box::None;
    // The table does not list embed, so without this case it would be Inline and its contents
    // would flow into the text.
    case GUMBO_TAG_EMBED:
      return HasAttribute(element, "src") ? Box::Replaced : Box::None;
    // All unknown tags share one enum value, so the table cannot tell them apart and the name has
    // to decide.
    case GUMBO_TAG_UNKNOWN: {
      const std::string_view name = TagName(element);
      if (EqualsIgnoringCase(name, "search")) return Box::Block;
      if (EqualsIgnoringCase(name, "dialog")) return HasAttribute(element, "open") ? Box::Block : Box::None;
      return Box::Inline;
    }
    default:
      return kHtmlBoxTable[tag];
  }
}

// <svg> is a replaced element in the line around it. Inside it only <text>
// and <foreignObject> render text, and only within the structural containers
// that can hold them; graphics and resources show nothing.
Box SvgBoxOf(const GumboNode& element, bool inSvgText) {
  const std::string_view name = TagName(element);
  // Comes first because the rules narrow inside <text>: even a nested <svg> or <foreignObject> is
  // None there, and so is everything below it.
  if (inSvgText) return NameIsOneOf(name, {"tspan", "textPath", "a"}) ? Box::Inline : Box::None;
  // InlineBlock rather than Replaced, since a Replaced box is not descended into and any <text>
  // inside would be lost.
  if (EqualsIgnoringCase(name, "svg")) return Box::InlineBlock;
  if (EqualsIgnoringCase(name, "text")) return Box::SvgText;
  if (EqualsIgnoringCase(name, "foreignObject")) return Box::Block;
  // Inline lets the walk pass through to a <text> deeper down, as in <svg><g><text>. Text directly
  // inside these containers is still left out by the walk in InnerText.cpp. Other names, such as
  // rect, end up as None together with their contents.
  if (NameIsOneOf(name, {"g", "defs", "symbol", "clipPath", "mask", "pattern", "marker", "a", "switch"}))
    return Box::Inline;
  return Box::None;
}

// MathML lays out the children of <math> as blocks of their own.
Box MathBoxOf(const GumboNode& element) {
  const std::string_view name = TagName(element);
  if (EqualsIgnoringCase(name, "math")) return Box::InlineBlock;
  // Annotations carry another form of the same formula, so showing them would repeat it in the
  // text.
  if (NameIsOneOf(name, {"annotation", "annotation-xml"})) return Box::None;
  return Box::Block;
}

}  // namespace

// inSvgText has a say only for SVG elements; HTML and MathML ones get the same box wherever they
// lie.
Box BoxOf(const GumboNode& element, bool inSvgText) {
  switch (element.v.element.tag_namespace) {
    case GUMBO_NAMESPACE_SVG:
      return SvgBoxOf(element, inSvgText);
    case GUMBO_NAMESPACE_MATHML:
      return MathBoxOf(element);
    default:
      return HtmlBoxOf(element);
  }
}

WhiteSpace WhiteSpaceOf(const GumboNode& element) {
  // Gumbo gives tags by name whatever the namespace, so this keeps a foreign element that shares a
  // name with an HTML one from picking up its white space.
  if (element.v.element.tag_namespace != GUMBO_NAMESPACE_HTML) return WhiteSpace::Inherit;
  switch (element.v.element.tag) {
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_LISTING:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_PLAINTEXT:
      return WhiteSpace::Preserve;
    case GUMBO_TAG_NOBR:
    case GUMBO_TAG_MARQUEE:
      // Collapse differs from Inherit only inside preserved text: a <nobr> within a <pre>
      // collapses its spaces, where a <span> there would keep them.
      return WhiteSpace::Collapse;
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
      return HasAttribute(element, "nowrap") ? WhiteSpace::Collapse : WhiteSpace::Inherit;
    default:
      return WhiteSpace::Inherit;
  }
}

// The view is not a copy. For an unknown tag it points into the markup that was parsed, so that
// buffer has to outlive the result.
std::string_view TagName(const GumboNode& element) {
  const GumboTag tag = element.v.element.tag;
  if (tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(tag);
  // The start tag as written: "<name", then attributes, "/" or ">".
  const std::string_view written(element.v.element.original_tag.data, element.v.element.original_tag.length);
  // An element the parser inserted by itself has no start tag in the markup, so there is no name
  // to cut out.
  if (written.size() < 2 || written[0] != '<') return {};
  // For "<dialog open>" the search stops at the space, index 7, and the six characters from index
  // 1 are the name. If no delimiter is found, the name runs to the end.
  const std::size_t end = written.find_first_of(" \t\n\f\r/>", 1);
  return written.substr(1, (end == std::string_view::npos ? written.size() : end) - 1);
}

// The pointer belongs to the parsed tree and is valid only as long as that is. An attribute
// written without a value gives an empty string, not nullptr, so callers can test for presence
// with the pointer alone.
const char* AttributeValue(const GumboNode& element, const char* name) {
  const GumboAttribute* attribute = gumbo_get_attribute(&element.v.element.attributes, name);
  return attribute ? attribute->value : nullptr;
}

}  // namespace render
