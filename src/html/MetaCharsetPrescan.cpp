// The prescan browsers run over the start of a page to find a <meta> that
// names its character set, before any real parsing: comments and other tags
// are skipped whole, so a "charset" in a comment, a script's text or another
// element's attribute does not count.
#include "html/PageDecoding.h"

#include <QList>
#include <optional>

namespace {

constexpr qsizetype kPrescanLength = 1024;

bool IsSpace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char ToLower(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

struct Attribute {
  QByteArray name;
  QByteArray value;
};

class Prescanner {
public:
  explicit Prescanner(QByteArrayView bytes) : bytes_(bytes.first(qMin(bytes.size(), kPrescanLength))) {}

  QByteArray Run() {
    while (pos_ < bytes_.size()) {
      if (StartsWith("<!--")) {
        SkipComment();
      } else if (StartsWithIgnoringCase("<meta") && pos_ + 5 < bytes_.size() &&
                 (IsSpace(bytes_[pos_ + 5]) || bytes_[pos_ + 5] == '/')) {
        pos_ += 6;
        if (QByteArray encoding = ReadMetaEncoding(); !encoding.isEmpty()) return encoding;
      } else if (bytes_[pos_] == '<' && pos_ + 1 < bytes_.size() &&
                 (IsAsciiAlpha(bytes_[pos_ + 1]) ||
                  (bytes_[pos_ + 1] == '/' && pos_ + 2 < bytes_.size() && IsAsciiAlpha(bytes_[pos_ + 2])))) {
        SkipTag();
      } else if (StartsWith("<!") || StartsWith("</") || StartsWith("<?")) {
        const qsizetype end = bytes_.indexOf('>', pos_ + 2);
        pos_ = end < 0 ? bytes_.size() : end + 1;
      } else {
        ++pos_;
      }
    }
    return {};
  }

private:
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
    while (pos_ < bytes_.size() && !IsSpace(bytes_[pos_]) && bytes_[pos_] != '>') ++pos_;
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
      while (pos < content.size() && IsSpace(content[pos])) ++pos;
      if (pos >= content.size() || content[pos] != '=') continue;
      ++pos;
      while (pos < content.size() && IsSpace(content[pos])) ++pos;
      if (pos >= content.size()) return {};
      const char quote = content[pos];
      if (quote == '"' || quote == '\'') {
        const qsizetype close = content.indexOf(quote, pos + 1);
        if (close < 0) return {};
        return PageDecoding::EncodingForLabel(QByteArrayView(content).sliced(pos + 1, close - pos - 1));
      }
      qsizetype end = pos;
      while (end < content.size() && !IsSpace(content[end]) && content[end] != ';') ++end;
      return PageDecoding::EncodingForLabel(QByteArrayView(content).sliced(pos, end - pos));
    }
  }

  // One attribute of a tag, names and values lower-cased; nothing at the
  // tag's end or when the bytes run out inside the attribute.
  std::optional<Attribute> ReadAttribute() {
    while (pos_ < bytes_.size() && (IsSpace(bytes_[pos_]) || bytes_[pos_] == '/')) ++pos_;
    if (pos_ >= bytes_.size() || bytes_[pos_] == '>') return std::nullopt;
    Attribute attribute;
    for (;;) {
      if (pos_ >= bytes_.size()) return std::nullopt;
      const char c = bytes_[pos_];
      if (c == '=' && !attribute.name.isEmpty()) {
        ++pos_;
        return ReadValue(std::move(attribute));
      }
      if (IsSpace(c)) break;
      if (c == '/' || c == '>') return attribute;
      attribute.name += ToLower(c);
      ++pos_;
    }
    while (pos_ < bytes_.size() && IsSpace(bytes_[pos_])) ++pos_;
    if (pos_ >= bytes_.size()) return std::nullopt;
    if (bytes_[pos_] != '=') return attribute;
    ++pos_;
    return ReadValue(std::move(attribute));
  }

  std::optional<Attribute> ReadValue(Attribute attribute) {
    while (pos_ < bytes_.size() && IsSpace(bytes_[pos_])) ++pos_;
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
      if (IsSpace(c) || c == '>') return attribute;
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

}  // namespace PageDecoding
