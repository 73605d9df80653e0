// The prescan browsers run over the start of a page to find a <meta> that
// names its character set, before any real parsing: comments and other tags
// are skipped whole, so a "charset" in a comment, a script's text or another
// element's attribute does not count. And the scan of the whole head for a
// <meta> that the parser meets later on, when the prescan found none.
#include "core/Ascii.h"
#include "html/PageDecoding.h"

#include <QList>
#include <algorithm>
#include <iterator>
#include <optional>

namespace {

constexpr qsizetype kPrescanLength = 1024;

using ascii::IsAlpha;
using ascii::IsWhitespace;
using ascii::ToLower;

struct Attribute {
  QByteArray name;
  QByteArray value;
};

// Elements whose text the tokenizer reads as raw text up to their end tag, so
// that a "<meta" inside is no tag. (<noscript> is not among them: browsers
// take a <meta> in a head's <noscript> as a declaration.)
constexpr const char* kRawTextElements[] = {"script", "style",  "title",   "textarea",
                                            "xmp",    "iframe", "noembed", "noframes"};
// Tags that may stand in a head without ending it; text does not end it either.
constexpr const char* kHeadElements[] = {"script", "noscript", "style", "link",
                                         "meta",   "object",   "title", "base"};

bool IsOneOf(const QByteArray& name, const auto& names) {
  return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

class Prescanner {
public:
  explicit Prescanner(QByteArrayView bytes) : bytes_(bytes) {}

  QByteArray Run() {
    bytes_ = bytes_.first(qMin(bytes_.size(), kPrescanLength));
    while (pos_ < bytes_.size()) {
      if (StartsWith("<!--")) {
        SkipComment();
      } else if (StartsWithIgnoringCase("<meta") && pos_ + 5 < bytes_.size() &&
                 (IsWhitespace(bytes_[pos_ + 5]) || bytes_[pos_ + 5] == '/')) {
        pos_ += 6;
        if (QByteArray encoding = ReadMetaEncoding(); !encoding.isEmpty()) return encoding;
      } else if (bytes_[pos_] == '<' && pos_ + 1 < bytes_.size() &&
                 (IsAlpha(bytes_[pos_ + 1]) ||
                  (bytes_[pos_ + 1] == '/' && pos_ + 2 < bytes_.size() && IsAlpha(bytes_[pos_ + 2])))) {
        SkipTag();
      } else {
        SkipOther();
      }
    }
    return {};
  }

  // The parser's view of the page up to where its head ends: every tag read
  // whole, raw text skipped, a <meta> anywhere in the head taken at its word.
  // The page is never read past its head, nor, even after the head ended,
  // less than the prescan's 1024 bytes.
  QByteArray ScanHead() {
    bool inHead = true;
    while (pos_ < bytes_.size()) {
      if (!inHead && pos_ >= kPrescanLength) return {};
      if (bytes_[pos_] != '<') {
        const qsizetype next = bytes_.indexOf('<', pos_);
        pos_ = next < 0 ? bytes_.size() : next;
      } else if (StartsWith("<!--")) {
        SkipComment();
      } else if (pos_ + 1 < bytes_.size() && IsAlpha(bytes_[pos_ + 1])) {
        ++pos_;
        const QByteArray name = ReadTagName();
        if (name == "meta") {
          if (QByteArray encoding = ReadMetaEncoding(); !encoding.isEmpty()) return encoding;
        } else {
          SkipAttributes();
        }
        if (name == "plaintext") return {};
        if (IsOneOf(name, kRawTextElements)) SkipRawText(name);
        if (!IsOneOf(name, kHeadElements) && name != "html" && name != "head") inHead = false;
      } else if (StartsWith("</") && pos_ + 2 < bytes_.size() && IsAlpha(bytes_[pos_ + 2])) {
        pos_ += 2;
        const QByteArray name = ReadTagName();
        SkipAttributes();
        if (!IsOneOf(name, kHeadElements)) inHead = false;
      } else {
        SkipOther();
      }
    }
    return {};
  }

private:
  // "<!", "</" or "<?" that starts no comment and no tag runs to the next
  // ">"; any other byte is skipped alone.
  void SkipOther() {
    if (StartsWith("<!") || StartsWith("</") || StartsWith("<?")) {
      const qsizetype end = bytes_.indexOf('>', pos_ + 2);
      pos_ = end < 0 ? bytes_.size() : end + 1;
    } else {
      ++pos_;
    }
  }

  QByteArray ReadTagName() {
    QByteArray name;
    while (pos_ < bytes_.size() && !IsWhitespace(bytes_[pos_]) && bytes_[pos_] != '/' && bytes_[pos_] != '>')
      name += ToLower(bytes_[pos_++]);
    return name;
  }

  void SkipAttributes() {
    while (ReadAttribute()) {
    }
    if (pos_ < bytes_.size() && bytes_[pos_] == '>') ++pos_;
  }

  // Past the end tag of raw text element `name`: "</name" and then white
  // space, "/" or ">"; to the end of the page when there is none.
  void SkipRawText(const QByteArray& name) {
    for (qsizetype at = bytes_.indexOf("</", pos_); at >= 0; at = bytes_.indexOf("</", at + 2)) {
      const qsizetype after = at + 2 + name.size();
      if (after >= bytes_.size()) break;
      pos_ = at + 2;
      if (!StartsWithIgnoringCase(name.constData())) continue;
      const char next = bytes_[after];
      if (IsWhitespace(next) || next == '/' || next == '>') {
        pos_ = at;
        return;
      }
    }
    pos_ = bytes_.size();
  }

  bool StartsWith(const char* text) const { return bytes_.sliced(pos_).startsWith(QByteArrayView(text)); }

  bool StartsWithIgnoringCase(const char* text) const {
    for (qsizetype i = 0; text[i]; ++i)
      if (pos_ + i >= bytes_.size() || ToLower(bytes_[pos_ + i]) != text[i]) return false;
    return true;
  }

  // The comment ends at the first "-->"; its dashes may be those of "<!--".
  void SkipComment() {
    const qsizetype end = bytes_.indexOf("-->", pos_ + 2);
    pos_ = end < 0 ? bytes_.size() : end + 3;
  }

  void SkipTag() {
    while (pos_ < bytes_.size() && !IsWhitespace(bytes_[pos_]) && bytes_[pos_] != '>') ++pos_;
    while (ReadAttribute()) {
    }
  }

  // The charset a <meta> declares, once its attributes have been read: by
  // charset="...", or by content="...charset=..." beside http-equiv="content-type".
  QByteArray ReadMetaEncoding() {
    QList<QByteArray> seen;
    bool gotPragma = false;
    std::optional<bool> needPragma;
    QByteArray charset;
    while (const std::optional<Attribute> attribute = ReadAttribute()) {
      if (seen.contains(attribute->name)) continue;
      seen.append(attribute->name);
      if (attribute->name == "http-equiv") {
        if (attribute->value == "content-type") gotPragma = true;
      } else if (attribute->name == "content") {
        if (charset.isEmpty()) {
          if (QByteArray encoding = CharsetFromContent(attribute->value); !encoding.isEmpty()) {
            charset = encoding;
            needPragma = true;
          }
        }
      } else if (attribute->name == "charset") {
        charset = PageDecoding::EncodingForLabel(attribute->value);
        needPragma = false;
      }
    }
    if (!needPragma || (*needPragma && !gotPragma) || charset.isEmpty()) return {};
    if (charset == "UTF-16LE" || charset == "UTF-16BE") return "UTF-8";
    if (charset == "x-user-defined") return "windows-1252";
    return charset;
  }

  // The "charset=" inside a content attribute such as "text/html; charset=koi8-r".
  static QByteArray CharsetFromContent(const QByteArray& content) {
    qsizetype pos = 0;
    for (;;) {
      const qsizetype found = content.indexOf("charset", pos);
      if (found < 0) return {};
      pos = found + 7;
      while (pos < content.size() && IsWhitespace(content[pos])) ++pos;
      if (pos >= content.size() || content[pos] != '=') continue;
      ++pos;
      while (pos < content.size() && IsWhitespace(content[pos])) ++pos;
      if (pos >= content.size()) return {};
      const char quote = content[pos];
      if (quote == '"' || quote == '\'') {
        const qsizetype close = content.indexOf(quote, pos + 1);
        if (close < 0) return {};
        return PageDecoding::EncodingForLabel(QByteArrayView(content).sliced(pos + 1, close - pos - 1));
      }
      qsizetype end = pos;
      while (end < content.size() && !IsWhitespace(content[end]) && content[end] != ';') ++end;
      return PageDecoding::EncodingForLabel(QByteArrayView(content).sliced(pos, end - pos));
    }
  }

  // One attribute of a tag, names and values lower-cased; nothing at the
  // tag's end or when the bytes run out inside the attribute.
  std::optional<Attribute> ReadAttribute() {
    while (pos_ < bytes_.size() && (IsWhitespace(bytes_[pos_]) || bytes_[pos_] == '/')) ++pos_;
    if (pos_ >= bytes_.size() || bytes_[pos_] == '>') return std::nullopt;
    Attribute attribute;
    for (;;) {
      if (pos_ >= bytes_.size()) return std::nullopt;
      const char c = bytes_[pos_];
      if (c == '=' && !attribute.name.isEmpty()) {
        ++pos_;
        return ReadValue(std::move(attribute));
      }
      if (IsWhitespace(c)) break;
      if (c == '/' || c == '>') return attribute;
      attribute.name += ToLower(c);
      ++pos_;
    }
    while (pos_ < bytes_.size() && IsWhitespace(bytes_[pos_])) ++pos_;
    if (pos_ >= bytes_.size()) return std::nullopt;
    if (bytes_[pos_] != '=') return attribute;
    ++pos_;
    return ReadValue(std::move(attribute));
  }

  std::optional<Attribute> ReadValue(Attribute attribute) {
    while (pos_ < bytes_.size() && IsWhitespace(bytes_[pos_])) ++pos_;
    if (pos_ >= bytes_.size()) return std::nullopt;
    const char quote = bytes_[pos_];
    if (quote == '"' || quote == '\'') {
      for (++pos_; pos_ < bytes_.size(); ++pos_) {
        if (bytes_[pos_] == quote) {
          ++pos_;
          return attribute;
        }
        attribute.value += ToLower(bytes_[pos_]);
      }
      return std::nullopt;
    }
    if (quote == '>') return attribute;
    for (; pos_ < bytes_.size(); ++pos_) {
      const char c = bytes_[pos_];
      if (IsWhitespace(c) || c == '>') return attribute;
      attribute.value += ToLower(c);
    }
    return std::nullopt;
  }

  QByteArrayView bytes_;
  qsizetype pos_ = 0;
};

}  // namespace

namespace PageDecoding {

QByteArray PrescanMetaCharset(QByteArrayView bytes) { return Prescanner(bytes).Run(); }

QByteArray ScanHeadForMetaCharset(QByteArrayView bytes) { return Prescanner(bytes).ScanHead(); }

}  // namespace PageDecoding
