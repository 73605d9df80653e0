#pragma once
// ASCII character classes and case as the web standards define them: never
// by locale, and nothing past ASCII. For char, char16_t and char32_t alike;
// plain C++, so that every room can use it, the parser engine too.
#include <cstddef>
#include <string_view>

namespace ascii {

// Tab, line feed, form feed, carriage return and space.
template <typename Char>
constexpr bool IsWhitespace(Char c) {
  return c == Char('\t') || c == Char('\n') || c == Char('\f') || c == Char('\r') || c == Char(' ');
}

template <typename Char>
constexpr bool IsAlpha(Char c) {
  return (c >= Char('a') && c <= Char('z')) || (c >= Char('A') && c <= Char('Z'));
}

template <typename Char>
constexpr bool IsDigit(Char c) {
  return c >= Char('0') && c <= Char('9');
}

template <typename Char>
constexpr Char ToLower(Char c) {
  return c >= Char('A') && c <= Char('Z') ? Char(c - Char('A') + Char('a')) : c;
}

constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ToLower(a[i]) != ToLower(b[i])) return false;
  return true;
}

}  // namespace ascii
