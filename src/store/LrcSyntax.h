#pragma once
// The shapes of one LRC line, read alike from decoded text (the reader) and
// from a file's own bytes or UTF-16 units (the offset writer), so that both
// see the same stamps and the same [offset:] tag. Everything that gives a line
// its shape is ASCII, so the encoding of the rest does not matter.
#include "core/Ascii.h"

#include <QtGlobal>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace lrc {

template <typename Char>
constexpr int Unit(Char c) {
  if constexpr (sizeof(Char) == 1)
    return static_cast<unsigned char>(c);
  else
    return int(c);
}

template <typename Char>
constexpr bool IsBlank(Char c) {
  return ascii::IsWhitespace(Unit(c));
}

template <typename Char>
constexpr bool IsDigitAt(std::basic_string_view<Char> s, std::size_t at) {
  return at < s.size() && ascii::IsDigit(Unit(s[at]));
}

template <typename Char>
constexpr bool Is(std::basic_string_view<Char> s, std::size_t at, char c) {
  return at < s.size() && Unit(s[at]) == c;
}

template <typename Char>
constexpr std::size_t SkipBlanks(std::basic_string_view<Char> s, std::size_t at) {
  while (at < s.size() && IsBlank(s[at])) ++at;
  return at;
}

// The number written by the digits from `at`, at most `most` of them.
template <typename Char>
constexpr int ReadDigits(std::basic_string_view<Char> s,
                         std::size_t& at,
                         std::size_t most,
                         std::size_t& count) {
  int value = 0;
  count = 0;
  while (count < most && IsDigitAt(s, at)) {
    value = value * 10 + (Unit(s[at]) - '0');
    ++at;
    ++count;
  }
  return value;
}

struct Stamp {
  std::size_t end;  // just past the closing bracket
  qint64 ms;
};

// A time at `at` between `open` and `close`: one to three digits of minutes,
// ":", two digits of seconds from 00 to 59, then nothing, or "." and one to
// three digits of a second, or ":" and two digits of hundredths.
template <typename Char>
constexpr std::optional<Stamp> ReadStamp(std::basic_string_view<Char> s,
                                         std::size_t at,
                                         char open,
                                         char close) {
  if (!Is(s, at, open)) return std::nullopt;
  std::size_t i = at + 1, count = 0;
  const int minutes = ReadDigits(s, i, 3, count);
  if (count == 0 || !Is(s, i, ':')) return std::nullopt;
  ++i;
  const int seconds = ReadDigits(s, i, 2, count);
  if (count != 2 || seconds > 59) return std::nullopt;
  int fraction = 0;
  if (Is(s, i, '.')) {
    ++i;
    fraction = ReadDigits(s, i, 3, count);
    if (count == 0) return std::nullopt;
    for (; count < 3; ++count) fraction *= 10;
  } else if (Is(s, i, ':')) {
    ++i;
    fraction = ReadDigits(s, i, 2, count) * 10;
    if (count != 2) return std::nullopt;
  }
  if (!Is(s, i, close)) return std::nullopt;
  return Stamp{i + 1, (qint64(minutes) * 60 + seconds) * 1000 + fraction};
}

struct Tag {
  std::size_t end;                   // just past the closing bracket
  std::size_t valueStart, valueEnd;  // between ":" and "]"
  bool isOffset;
};

// A tag at `at`: "[", a word of letters (or "#"), ":", anything up to the next "]".
template <typename Char>
constexpr std::optional<Tag> ReadTag(std::basic_string_view<Char> s, std::size_t at) {
  if (!Is(s, at, '[')) return std::nullopt;
  std::size_t i = at + 1;
  if (Is(s, i, '#')) {
    ++i;
  } else {
    while (i < s.size() && ascii::IsAlpha(Unit(s[i]))) ++i;
    if (i == at + 1) return std::nullopt;
  }
  if (!Is(s, i, ':')) return std::nullopt;
  constexpr std::string_view kOffset = "offset";
  bool isOffset = i - at - 1 == kOffset.size();
  for (std::size_t k = 0; isOffset && k < kOffset.size(); ++k)
    isOffset = ascii::ToLower(Unit(s[at + 1 + k])) == kOffset[k];
  const std::size_t valueStart = i + 1;
  std::size_t close = valueStart;
  while (close < s.size() && !Is(s, close, ']')) ++close;
  if (close == s.size()) return std::nullopt;
  return Tag{close + 1, valueStart, close, isOffset};
}

struct LineShape {
  enum class Kind { Plain, Stamped, Tags };
  Kind kind = Kind::Plain;
  std::vector<qint64> stamps;    // Stamped: each time the text is sung, as written
  std::size_t textStart = 0;     // Stamped: where the text after the stamps begins
  std::optional<Tag> offsetTag;  // Tags: the first [offset:] among them
};

// A line (without its line end): stamps and a text, or tags, which hold no
// lyrics whatever follows them, or plain text. White space may stand before
// and between the stamps or the tags.
template <typename Char>
LineShape ReadLine(std::basic_string_view<Char> line) {
  LineShape shape;
  std::size_t at = SkipBlanks(line, 0);
  if (ReadStamp(line, at, '[', ']')) {
    shape.kind = LineShape::Kind::Stamped;
    while (const std::optional<Stamp> stamp = ReadStamp(line, at, '[', ']')) {
      shape.stamps.push_back(stamp->ms);
      shape.textStart = stamp->end;
      at = SkipBlanks(line, stamp->end);
    }
    return shape;
  }
  if (ReadTag(line, at)) {
    shape.kind = LineShape::Kind::Tags;
    while (const std::optional<Tag> tag = ReadTag(line, at)) {
      if (tag->isOffset && !shape.offsetTag) shape.offsetTag = tag;
      at = SkipBlanks(line, tag->end);
    }
  }
  return shape;
}

// The value of an [offset:] tag: milliseconds with an optional sign and white
// space around; nullopt for anything else, a number too large for the clock
// among them.
template <typename Char>
std::optional<qint64> ReadOffsetValue(std::basic_string_view<Char> value) {
  std::size_t at = SkipBlanks(value, 0);
  std::size_t end = value.size();
  while (end > at && IsBlank(value[end - 1])) --end;
  const bool negative = Is(value, at, '-');
  if (negative || Is(value, at, '+')) ++at;
  if (at == end) return std::nullopt;
  qint64 ms = 0;
  for (; at < end; ++at) {
    if (!IsDigitAt(value, at)) return std::nullopt;
    if (qMulOverflow(ms, qint64(10), &ms) || qAddOverflow(ms, qint64(Unit(value[at]) - '0'), &ms))
      return std::nullopt;
  }
  return negative ? -ms : ms;
}

// The end of the line that starts at `at`, and the start of the next one:
// lines end at CR LF, LF or CR.
struct LineEnd {
  std::size_t end, next;
};

template <typename Char>
constexpr LineEnd FindLineEnd(std::basic_string_view<Char> s, std::size_t at) {
  while (at < s.size() && !Is(s, at, '\r') && !Is(s, at, '\n')) ++at;
  if (at == s.size()) return {at, at};
  if (Is(s, at, '\r') && Is(s, at + 1, '\n')) return {at, at + 2};
  return {at, at + 1};
}

}  // namespace lrc
