/*
 * Changes the case of UTF-8 text through ICU. Upper and lower case map the UTF-8 directly, while
 * capitalizing goes through UTF-16, because the word boundaries and the edits are positions in
 * UTF-16 units. Ill-formed input becomes U+FFFD in that conversion. When ICU reports a failure,
 * the text comes back unchanged, so a caller cannot tell a failure from text that needed no
 * change.
 */
#include "html/engine/TextTransform.h"

#include <unicode/ubrk.h>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <memory>
#include <vector>

namespace render {

namespace {

constexpr UChar32 kReplacement = 0xFFFD;

// Both closers let a unique_ptr own an ICU handle, so that the early returns after a failure
// release it too.
struct CaseMapCloser {
  void operator()(UCaseMap* map) const { ucasemap_close(map); }
};
struct BreakIteratorCloser {
  void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

// ICU takes "tr-TR" and "tr_TR" alike; what it does not know is the root.
std::string LocaleOf(const char* lang) { return lang ? lang : ""; }

std::string CaseMapped(std::string_view utf8, bool upper, const std::string& locale) {
  UErrorCode error = U_ZERO_ERROR;
  const std::unique_ptr<UCaseMap, CaseMapCloser> map(ucasemap_open(locale.c_str(), 0, &error));
  if (U_FAILURE(error)) return std::string(utf8);
  const auto convert = upper ? ucasemap_utf8ToUpper : ucasemap_utf8ToLower;
  // Full mappings rarely more than triple the length of UTF-8 text; when
  // they do, ICU tells how much they need.
  std::string out(utf8.size() * 3 + 4, '\0');
  error = U_ZERO_ERROR;
  int32_t length =
      convert(map.get(), out.data(), int32_t(out.size()), utf8.data(), int32_t(utf8.size()), &error);
  // On overflow ICU returns the length it needs, and the second call gets exactly that much. The
  // error is reset first, since ICU functions do nothing when handed a failure. A buffer filled
  // without room for a terminator is only a warning, which U_FAILURE lets pass.
  if (error == U_BUFFER_OVERFLOW_ERROR) {
    out.resize(std::size_t(length));
    error = U_ZERO_ERROR;
    length = convert(map.get(), out.data(), int32_t(out.size()), utf8.data(), int32_t(utf8.size()), &error);
  }
  if (U_FAILURE(error)) return std::string(utf8);
  out.resize(std::size_t(length));
  return out;
}

std::u16string ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (int32_t i = 0; i < int32_t(utf8.size());) {
    UChar32 c;
    U8_NEXT(utf8.data(), i, int32_t(utf8.size()), c);
    // U8_NEXT gives a negative value for ill-formed bytes, which has no UTF-16 form.
    if (c < 0) c = kReplacement;
    if (U16_LENGTH(c) == 1) {
      out += char16_t(c);
    } else {
      out += char16_t(U16_LEAD(c));
      out += char16_t(U16_TRAIL(c));
    }
  }
  return out;
}

std::string ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  for (int32_t i = 0; i < int32_t(utf16.size());) {
    UChar32 c;
    U16_NEXT(utf16.data(), i, int32_t(utf16.size()), c);
    // U16_NEXT hands back an unpaired surrogate as it is, and U8_APPEND_UNSAFE would encode it
    // unchecked into invalid UTF-8.
    if (U_IS_SURROGATE(c)) c = kReplacement;
    char buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, c);
    out.append(buffer, std::size_t(length));
  }
  return out;
}

// Each word's first character takes its titlecase form (a simple mapping,
// as browsers do: ß stays ß); the rest of the word is left as it is.
std::string Capitalized(std::string_view utf8, const std::string& locale, std::string_view previousText) {
  // The last character before decides whether the text starts mid-word.
  std::u16string text;
  // One character of context goes in front of the text. With "wor" before "ld peace", the iterator
  // sees "rld peace" and prefix is 1: the boundary at 0 is skipped, the one at 4 turns p into P,
  // and the result is "ld Peace".
  if (!previousText.empty()) {
    int32_t at = int32_t(previousText.size());
    UChar32 c;
    U8_PREV(previousText.data(), 0, at, c);
    if (c >= 0) text = ToUtf16(previousText.substr(std::size_t(at)));
  }
  const int32_t prefix = int32_t(text.size());
  text += ToUtf16(utf8);
  UErrorCode error = U_ZERO_ERROR;
  const std::unique_ptr<UBreakIterator, BreakIteratorCloser> words(ubrk_open(
      UBRK_WORD, locale.c_str(), reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &error));
  if (U_FAILURE(error)) return std::string(utf8);
  // The last boundary is the end of the text, where there is no character to read.
  for (int32_t at = ubrk_first(words.get()); at != UBRK_DONE && at < int32_t(text.size());
       at = ubrk_next(words.get())) {
    if (at < prefix) continue;
    UChar32 c;
    int32_t next = at;
    U16_NEXT(text.data(), next, int32_t(text.size()), c);
    const UChar32 title = u_totitle(c);
    // Only a title form of the same length is written, so that prefix and the boundaries still to
    // come stay valid.
    if (title == c || U16_LENGTH(title) != next - at) continue;
    if (U16_LENGTH(title) == 1) {
      text[std::size_t(at)] = char16_t(title);
    } else {
      text[std::size_t(at)] = char16_t(U16_LEAD(title));
      text[std::size_t(at) + 1] = char16_t(U16_TRAIL(title));
    }
  }
  return ToUtf8(std::u16string_view(text).substr(std::size_t(prefix)));
}

}  // namespace

std::string TransformText(std::string_view utf8,
                          css::TextTransform transform,
                          const char* lang,
                          std::string_view previousText) {
  const std::string locale = LocaleOf(lang);
  switch (transform) {
    case css::TextTransform::Uppercase:
      return CaseMapped(utf8, true, locale);
    case css::TextTransform::Lowercase:
      return CaseMapped(utf8, false, locale);
    case css::TextTransform::Capitalize:
      return Capitalized(utf8, locale, previousText);
    case css::TextTransform::None:
      break;
  }
  return std::string(utf8);
}

}  // namespace render
