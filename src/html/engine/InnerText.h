#pragma once
// The parser engine: plain C++ over gumbo, no Qt, so that it also builds into
// the cantavo-render helper process.
#include <string>
#include <string_view>

namespace render {

// innerText of a displayed <body> whose innerHTML is set to `utf8Markup`
// (a fragment parse in a body context), in UTF-8 with CR LF line ends.
std::string BodyInnerText(std::string_view utf8Markup);

}  // namespace render
