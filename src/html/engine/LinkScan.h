#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace render {

struct RawLinks {
  bool hasBase = false;
  std::string baseHref;
  std::vector<std::string> hrefs;
};

// The page parsed as a whole document: the href attribute values, as written,
// of <a href> and <area href> in the HTML namespace and outside <template>, in
// document order; and the first <base href>.
RawLinks ScanLinks(std::string_view utf8Page);

}  // namespace render
