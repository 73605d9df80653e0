#pragma once
// text-transform as a browser applies it, through ICU: full case mappings
// (ß becomes SS) and those of the language in force (Turkish dotted I).
#include "html/engine/CssStyleSheet.h"

#include <string>
#include <string_view>

namespace render {

// `utf8` cased as `transform` asks, for language `lang` (a lang attribute's
// value, empty for none). `previousText` is the text just before in the same
// line, which decides whether capitalize finds `utf8` mid-word.
std::string TransformText(std::string_view utf8,
                          css::TextTransform transform,
                          const char* lang,
                          std::string_view previousText);

}  // namespace render
