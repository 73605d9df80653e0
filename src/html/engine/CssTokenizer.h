#pragma once
// Style sheet text into tokens as the CSS Syntax standard cuts it, one token
// at a time, so that a sheet of any size needs no more memory than its
// largest token. Works on UTF-8 bytes: every code point past ASCII counts as
// a name code point, which is all the standard asks of them.
#include <string>
#include <string_view>

namespace render::css {

enum class TokenType {
  Ident,
  Function,  // an ident followed by "(": text is the name
  AtKeyword,
  Hash,
  String,
  BadString,
  Url,
  BadUrl,
  Delim,
  Number,
  Percentage,
  Dimension,  // text is the unit
  Whitespace,
  Cdo,
  Cdc,
  Colon,
  Semicolon,
  Comma,
  LeftSquare,
  RightSquare,
  LeftParen,
  RightParen,
  LeftCurly,
  RightCurly,
  End,
};

struct Token {
  TokenType type = TokenType::End;
  std::string text;  // names and strings with their escapes resolved
  char delim = 0;    // a Delim's character; a byte past ASCII stands for itself
  double number = 0;
  bool isInteger = false;
  bool hashIsId = false;  // the hash's text would be a valid identifier

  bool Is(TokenType t) const { return type == t; }
  bool IsDelim(char c) const { return type == TokenType::Delim && delim == c; }
};

class Tokenizer {
public:
  explicit Tokenizer(std::string_view utf8) : in_(utf8) {}
  Token Next();

private:
  char At(std::size_t ahead) const { return pos_ + ahead < in_.size() ? in_[pos_ + ahead] : '\0'; }
  bool AtEnd(std::size_t ahead = 0) const { return pos_ + ahead >= in_.size(); }
  bool StartsEscape(std::size_t ahead) const;
  bool StartsIdent(std::size_t ahead) const;
  bool StartsNumber(std::size_t ahead) const;
  void SkipComments();
  void ConsumeEscape(std::string& out);
  std::string ConsumeName();
  Token ConsumeNumeric();
  Token ConsumeIdentLike();
  Token ConsumeString(char quote);
  Token ConsumeUrl();
  void ConsumeBadUrlRemnants();

  std::string_view in_;
  std::size_t pos_ = 0;
};

}  // namespace render::css
