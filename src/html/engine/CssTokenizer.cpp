/*
 * Cuts UTF-8 style sheet text into CSS tokens, handing out one at a time. Next skips comments,
 * looks at the byte at pos_ and passes control to the consumer for that kind of token, which moves
 * pos_ past what it takes. The Starts... tests look ahead without moving pos_, and they have to
 * pass before the matching consumer runs. Names, strings and URLs all resolve their escapes
 * through ConsumeEscape, so a token's text never needs unescaping again.
 */
#include "html/engine/CssTokenizer.h"

#include "core/Ascii.h"

#include <cstdlib>

namespace render::css {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// CR, FF and CR LF are line feeds once the input is preprocessed.
bool IsNewline(char c) { return c == '\n' || c == '\r' || c == '\f'; }
bool IsSpace(char c) { return IsNewline(c) || c == ' ' || c == '\t'; }
bool IsHexDigit(char c) {
  return ascii::IsDigit(c) || (ascii::ToLower(c) >= 'a' && ascii::ToLower(c) <= 'f');
}
// Needs a character that passed IsHexDigit. 'F' gives 'f' - 'a' + 10 = 15.
int HexValue(char c) { return ascii::IsDigit(c) ? c - '0' : ascii::ToLower(c) - 'a' + 10; }
bool IsNonAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }
// NUL is preprocessed into U+FFFD, a name code point like any past ASCII.
bool IsNameStart(char c) { return ascii::IsAlpha(c) || c == '_' || IsNonAscii(c) || c == '\0'; }
// At() returns NUL past the end of the input, and NUL counts as a name character here, so callers
// check AtEnd before trusting this answer. Without that check a name could seem to go on after the
// last byte.
bool IsName(char c) { return IsNameStart(c) || ascii::IsDigit(c) || c == '-'; }
// The c >= 0 test matters where char is signed: bytes past ASCII are negative there and would
// otherwise pass c <= 8.
bool IsNonPrintable(char c) { return (c >= 0 && c <= 8) || c == 11 || (c >= 14 && c <= 31) || c == 127; }

// Expects a code point that UTF-8 can encode; ConsumeEscape has replaced surrogates and values
// past 0x10FFFF before calling. U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

Token Simple(TokenType type) {
  Token token;
  token.type = type;
  return token;
}

}  // namespace

// A backslash as the very last byte does start an escape, which ConsumeEscape turns into U+FFFD.
// One before a line break does not, and ends up as a Delim outside strings and URLs.
bool Tokenizer::StartsEscape(std::size_t ahead) const {
  return !AtEnd(ahead) && At(ahead) == '\\' && (AtEnd(ahead + 1) || !IsNewline(At(ahead + 1)));
}

// A leading '-' needs a name start, a second '-' or an escape after it: "-a" and "--" start an
// identifier, "-1" does not.
bool Tokenizer::StartsIdent(std::size_t ahead) const {
  if (AtEnd(ahead)) return false;
  const char c = At(ahead);
  if (c == '-') {
    if (AtEnd(ahead + 1)) return false;
    return IsNameStart(At(ahead + 1)) || At(ahead + 1) == '-' || StartsEscape(ahead + 1);
  }
  if (c == '\\') return StartsEscape(ahead);
  return IsNameStart(c);
}

// A sign or a dot counts only with a digit to follow: "+.5" and "-3" start numbers, while "+a" and
// "." do not.
bool Tokenizer::StartsNumber(std::size_t ahead) const {
  if (AtEnd(ahead)) return false;
  const char c = At(ahead);
  if (c == '+' || c == '-') {
    if (ascii::IsDigit(At(ahead + 1)) && !AtEnd(ahead + 1)) return true;
    return At(ahead + 1) == '.' && !AtEnd(ahead + 2) && ascii::IsDigit(At(ahead + 2));
  }
  if (c == '.') return !AtEnd(ahead + 1) && ascii::IsDigit(At(ahead + 1));
  return ascii::IsDigit(c);
}

void Tokenizer::SkipComments() {
  while (At(0) == '/' && At(1) == '*' && !AtEnd(1)) {
    const std::size_t end = in_.find("*/", pos_ + 2);
    pos_ = end == std::string_view::npos ? in_.size() : end + 2;
  }
}

// After the backslash: a hex escape (with one white space after it) or the
// escaped code point itself.
void Tokenizer::ConsumeEscape(std::string& out) {
  if (AtEnd()) {
    out += kReplacement;
    return;
  }
  if (IsHexDigit(At(0))) {
    char32_t value = 0;
    // At most six digits belong to the escape, so value stays within 0xFFFFFF and cannot overflow.
    // A seventh hex digit is ordinary text.
    for (int digits = 0; digits < 6 && !AtEnd() && IsHexDigit(At(0)); ++digits, ++pos_)
      value = value * 16 + char32_t(HexValue(At(0)));
    // The one white space after the digits only marks their end, so "\41 B" reads as "AB". CR LF
    // counts as one and both its bytes go.
    if (!AtEnd() && IsSpace(At(0))) pos_ += At(0) == '\r' && At(1) == '\n' ? 2 : 1;
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
      out += kReplacement;
    else
      AppendUtf8(out, value);
    return;
  }
  if (At(0) == '\0')
    out += kReplacement;
  else
    out += At(0);
  // Moves one byte even when a longer UTF-8 sequence is escaped. The bytes left over are past
  // ASCII, so the caller's loop copies them unchanged and the character stays whole.
  ++pos_;
}

// Returns an empty string, with pos_ unmoved, when no name is here. Callers therefore make sure
// that one starts before they call.
std::string Tokenizer::ConsumeName() {
  std::string name;
  while (!AtEnd()) {
    const char c = At(0);
    if (IsName(c)) {
      if (c == '\0')
        name += kReplacement;
      else
        name += c;
      ++pos_;
    } else if (StartsEscape(0)) {
      ++pos_;
      ConsumeEscape(name);
    } else {
      break;
    }
  }
  return name;
}

Token Tokenizer::ConsumeNumeric() {
  const std::size_t start = pos_;
  bool isInteger = true;
  if (At(0) == '+' || At(0) == '-') ++pos_;
  while (!AtEnd() && ascii::IsDigit(At(0))) ++pos_;
  if (At(0) == '.' && !AtEnd(1) && ascii::IsDigit(At(1))) {
    isInteger = false;
    pos_ += 1;
    while (!AtEnd() && ascii::IsDigit(At(0))) ++pos_;
  }
  // An 'e' is an exponent only when a digit follows it, perhaps after a sign. "1e3" is the number
  // 1000, but in "1em" the 'e' is left to begin the unit.
  if ((At(0) == 'e' || At(0) == 'E') && !AtEnd(1)) {
    const std::size_t sign = At(1) == '+' || At(1) == '-' ? 1 : 0;
    if (!AtEnd(1 + sign) && ascii::IsDigit(At(1 + sign))) {
      isInteger = false;
      pos_ += 1 + sign;
      while (!AtEnd() && ascii::IsDigit(At(0))) ++pos_;
    }
  }
  Token token;
  // strtod reads up to a terminating NUL, which a view into the sheet does not have, so the digits
  // are copied first. The copy also stops it from reading on into the unit.
  token.number = std::strtod(std::string(in_.substr(start, pos_ - start)).c_str(), nullptr);
  token.isInteger = isInteger;
  if (StartsIdent(0)) {
    token.type = TokenType::Dimension;
    token.text = ConsumeName();
  } else if (At(0) == '%' && !AtEnd()) {
    ++pos_;
    token.type = TokenType::Percentage;
  } else {
    token.type = TokenType::Number;
  }
  return token;
}

Token Tokenizer::ConsumeIdentLike() {
  Token token;
  token.text = ConsumeName();
  if (At(0) != '(' || AtEnd()) {
    token.type = TokenType::Ident;
    return token;
  }
  ++pos_;
  if (ascii::EqualsIgnoringCase(token.text, "url")) {
    std::size_t ahead = 0;
    while (!AtEnd(ahead) && IsSpace(At(ahead))) ++ahead;
    // A quoted argument leaves "url(" a plain Function token, with its white space and string
    // still to come. An unquoted one is read here to its end, since characters such as ':' and ';'
    // would otherwise be cut into tokens of their own.
    if (AtEnd(ahead) || (At(ahead) != '"' && At(ahead) != '\'')) {
      pos_ += ahead;
      return ConsumeUrl();
    }
  }
  token.type = TokenType::Function;
  return token;
}

Token Tokenizer::ConsumeString(char quote) {
  Token token;
  token.type = TokenType::String;
  while (!AtEnd()) {
    const char c = At(0);
    if (c == quote) {
      ++pos_;
      return token;
    }
    // The line break is not consumed, so it comes out as the next Whitespace token and reading
    // goes on from there.
    if (IsNewline(c)) {
      token.type = TokenType::BadString;
      return token;
    }
    ++pos_;
    if (c == '\\') {
      // A backslash at the very end of the input adds nothing to a string, unlike in a name, where
      // it gives U+FFFD.
      if (AtEnd()) continue;
      // An escaped line break joins the two lines and leaves no trace in the text.
      if (IsNewline(At(0))) {
        pos_ += At(0) == '\r' && At(1) == '\n' ? 2 : 1;
        continue;
      }
      ConsumeEscape(token.text);
    } else if (c == '\0') {
      token.text += kReplacement;
    } else {
      token.text += c;
    }
  }
  return token;
}

Token Tokenizer::ConsumeUrl() {
  Token token;
  token.type = TokenType::Url;
  while (!AtEnd() && IsSpace(At(0))) ++pos_;
  while (!AtEnd()) {
    const char c = At(0);
    if (c == ')') {
      ++pos_;
      return token;
    }
    // White space may only trail the address: "url(a )" gives "a", but "url(a b)" is a BadUrl.
    if (IsSpace(c)) {
      while (!AtEnd() && IsSpace(At(0))) ++pos_;
      if (AtEnd()) return token;
      if (At(0) == ')') {
        ++pos_;
        return token;
      }
      ConsumeBadUrlRemnants();
      return Simple(TokenType::BadUrl);
    }
    if (c == '"' || c == '\'' || c == '(' || IsNonPrintable(c)) {
      ConsumeBadUrlRemnants();
      return Simple(TokenType::BadUrl);
    }
    ++pos_;
    if (c == '\\') {
      if (!AtEnd() && IsNewline(At(0))) {
        ConsumeBadUrlRemnants();
        return Simple(TokenType::BadUrl);
      }
      ConsumeEscape(token.text);
    } else {
      token.text += c;
    }
  }
  return token;
}

// Skips to the closing ')' so that the rest of a broken URL is not read as tokens. The character
// after a backslash is stepped over, so an escaped ')' does not end the skipping.
void Tokenizer::ConsumeBadUrlRemnants() {
  while (!AtEnd()) {
    const char c = At(0);
    ++pos_;
    if (c == ')') return;
    if (c == '\\' && !AtEnd() && !IsNewline(At(0))) ++pos_;
  }
}

// Returns End again on each call once the input is used up. White space on both sides of a comment
// gives two Whitespace tokens in a row, as comments are skipped only at the start of a call.
Token Tokenizer::Next() {
  SkipComments();
  if (AtEnd()) return Simple(TokenType::End);
  const char c = At(0);
  if (IsSpace(c)) {
    while (!AtEnd() && IsSpace(At(0))) ++pos_;
    return Simple(TokenType::Whitespace);
  }
  if (c == '"' || c == '\'') {
    ++pos_;
    return ConsumeString(c);
  }
  if (ascii::IsDigit(c)) return ConsumeNumeric();
  if (IsNameStart(c)) return ConsumeIdentLike();
  switch (c) {
    case '#':
      if ((!AtEnd(1) && IsName(At(1))) || StartsEscape(1)) {
        ++pos_;
        Token token;
        token.type = TokenType::Hash;
        // Must be asked before ConsumeName moves pos_. "#abc" could be an id, whereas "#1a" is
        // still a Hash but with hashIsId false.
        token.hashIsId = StartsIdent(0);
        token.text = ConsumeName();
        return token;
      }
      break;
    case '(':
      ++pos_;
      return Simple(TokenType::LeftParen);
    case ')':
      ++pos_;
      return Simple(TokenType::RightParen);
    case '[':
      ++pos_;
      return Simple(TokenType::LeftSquare);
    case ']':
      ++pos_;
      return Simple(TokenType::RightSquare);
    case '{':
      ++pos_;
      return Simple(TokenType::LeftCurly);
    case '}':
      ++pos_;
      return Simple(TokenType::RightCurly);
    case ',':
      ++pos_;
      return Simple(TokenType::Comma);
    case ':':
      ++pos_;
      return Simple(TokenType::Colon);
    case ';':
      ++pos_;
      return Simple(TokenType::Semicolon);
    case '+':
    case '.':
      if (StartsNumber(0)) return ConsumeNumeric();
      break;
    case '-':
      if (StartsNumber(0)) return ConsumeNumeric();
      // Has to come before the identifier test, because "--" starts an identifier and "-->" would
      // be read as a name followed by '>'.
      if (At(1) == '-' && At(2) == '>' && !AtEnd(2)) {
        pos_ += 3;
        return Simple(TokenType::Cdc);
      }
      if (StartsIdent(0)) return ConsumeIdentLike();
      break;
    case '<':
      if (in_.substr(pos_, 4) == "<!--") {
        pos_ += 4;
        return Simple(TokenType::Cdo);
      }
      break;
    case '@':
      if (StartsIdent(1)) {
        ++pos_;
        Token token;
        token.type = TokenType::AtKeyword;
        token.text = ConsumeName();
        return token;
      }
      break;
    case '\\':
      if (StartsEscape(0)) return ConsumeIdentLike();
      break;
    default:
      break;
  }
  // Whatever no case above has taken becomes a one-byte Delim. Moving on here guarantees progress,
  // so a caller looping until End will finish.
  ++pos_;
  Token token;
  token.type = TokenType::Delim;
  token.delim = c;
  return token;
}

}  // namespace render::css
