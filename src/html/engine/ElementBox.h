#pragma once
// How each element takes part in the rendered text when the default style
// sheet alone applies: the box its default display gives it.
#include <gumbo.h>

#include <string_view>

namespace render {

enum class Box {
  None,           // not rendered: neither it nor anything inside adds text
  Inline,         // text flows through it
  Block,          // block-level: one required line break before and after
  Paragraph,      // <p>: two required line breaks before and after
  Table,          // block-level; white space between its rows is not rendered
  RowGroup,       // thead, tbody, tfoot: white space between rows is not rendered
  Row,            // a line feed after it, unless it is the last row of its table
  Cell,           // a block container of its own; a tab after it, unless it is the last of its row
  LineBreak,      // <br>: a forced line break
  WordBreak,      // <wbr>: a zero-width space to a browser, and never in the text
  Replaced,       // an atomic inline with no text: images, controls, embedded content
  ReplacedBlock,  // the same on lines of its own, as a page's styles can make it
  Contents,       // display: contents: no box of its own, its children in its place
  InlineBlock,    // an atomic inline around a block container of its own (button, marquee)
  Select,         // an InlineBlock that shows only its options
  Option,         // block-level; shows its text as one collapsed run, whatever its markup
  Quote,          // <q>: inline, its quotation marks (never part of the text) keep spaces
  Details,        // block-level; when closed only its first <summary> shows
  SvgText,        // an SVG <text>: block-level; inside <svg> only these and <foreignObject> render text
};

// The box of `element` (a GUMBO_NODE_ELEMENT); `inSvgText` tells whether it
// lies inside an SVG <text>, where only a few inline elements are rendered.
Box BoxOf(const GumboNode& element, bool inSvgText = false);

// How an element sets white-space for its contents: pre, listing, xmp and
// plaintext keep white space as written (white-space: pre); nobr, marquee and
// a nowrap cell collapse it again (white-space: nowrap); the rest inherit.
enum class WhiteSpace { Inherit, Collapse, Preserve };
WhiteSpace WhiteSpaceOf(const GumboNode& element);

// The element's tag name: in lower case for tags the parser knows, as written
// (in any case) for the others; empty for an unknown tag the parser made up.
std::string_view TagName(const GumboNode& element);

// The value of attribute `name`, or nullptr when the element has none.
const char* AttributeValue(const GumboNode& element, const char* name);

}  // namespace render
