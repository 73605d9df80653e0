// The encoding itself is Qt's converter (ICU's). Where ICU's tables reach
// further than a browser's encoder, the extra characters are taken as ones
// the encoding does not have, as a browser takes them.
#include "html/QueryEncoding.h"

#include "core/CodePoints.h"
#include "html/LoneSurrogates.h"
#include "html/PageDecoding.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>
#include <optional>

namespace {

// A character reference, as a browser writes one for a character that the
// page's encoding cannot represent: "&#NNNN;" with "&", "#" and ";" escaped.
QString EscapedCharacterReference(char32_t codePoint) {
  return QLatin1String("%26%23") + QString::number(quint32(codePoint)) + QLatin1String("%3B");
}

class LegacyEncoder {
public:
  explicit LegacyEncoder(const QByteArray& encoding)
      : encoding_(encoding),
        converterName_(PageDecoding::ConverterName(encoding)),
        japanese_(encoding == "Shift_JIS" || encoding == "EUC-JP" || encoding == "ISO-2022-JP"),
        chinese_(encoding == "GBK" || encoding == "gb18030") {}

  // Whether the encoding has bytes for this one code point.
  bool Has(char32_t codePoint, QStringView character) const {
    if (encoding_ == "x-user-defined")
      return codePoint < 0x80 || (codePoint >= 0xF780 && codePoint <= 0xF7FF);
    // The browser's Japanese encoders write no private-use characters, its
    // Chinese ones not U+E5E5, where ICU's tables have bytes for them.
    if (japanese_ && codePoint >= 0xE000 && codePoint <= 0xF8FF) return false;
    if (chinese_ && codePoint == 0xE5E5) return false;
    const std::optional<QByteArray> bytes = Converted(Substituted(character));
    if (!bytes) return false;
    const auto lead = uchar(bytes->front());
    // Its EUC-JP encoder writes no JIS X 0212 (lead byte 0x8F) and no single
    // byte past ASCII; its Big5 encoder none of the Hong Kong extension (lead
    // bytes below 0xA1).
    if (encoding_ == "EUC-JP") return lead < 0x80 || (bytes->size() == 2 && (lead == 0x8E || lead >= 0xA1));
    if (encoding_ == "Big5") return lead < 0x80 || (bytes->size() == 2 && lead >= 0xA1);
    return true;
  }

  // Characters that each pass Has(), in the encoding's bytes.
  QByteArray Encode(QStringView text) const {
    if (encoding_ == "x-user-defined") {
      QByteArray bytes;
      for (const QChar c : text)
        bytes += char(c.unicode() < 0x80 ? c.unicode() : c.unicode() - 0xF780 + 0x80);
      return bytes;
    }
    QByteArray bytes = Converted(Substituted(text)).value_or(QByteArray());
    // Browsers end a run of ISO-2022-JP back in ASCII, as the encoding's own
    // end of text does.
    if (encoding_ == "ISO-2022-JP" && bytes.contains('\x1B') &&
        !bytes.sliced(bytes.lastIndexOf('\x1B')).startsWith("\x1B(B"))
      bytes += "\x1B(B";
    return bytes;
  }

private:
  // The browser's Japanese encoders write U+2212 MINUS SIGN as the full-width
  // hyphen-minus, and their Shift_JIS and EUC-JP the yen sign and the overline
  // as the bytes of "\\" and "~", as the Japanese variant of ASCII has them.
  QString Substituted(QStringView text) const {
    QString out = text.toString();
    if (!japanese_) return out;
    out.replace(QChar(0x2212), QChar(0xFF0D));
    if (encoding_ != "ISO-2022-JP") out.replace(QChar(0x00A5), u'\\').replace(QChar(0x203E), u'~');
    return out;
  }

  // `text` in the converter's bytes, or nullopt when it has none for a
  // character, or only bytes that read back as another.
  // Fresh converters each time: one that has met an error does not recover.
  std::optional<QByteArray> Converted(const QString& text) const {
    QStringEncoder encoder(converterName_.constData(), QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError() || bytes.isEmpty()) return std::nullopt;
    QStringDecoder decoder(converterName_.constData(), QStringDecoder::Flag::Stateless);
    const QString back = decoder.decode(bytes);
    if (decoder.hasError() || back != text) return std::nullopt;
    return bytes;
  }

  QByteArray encoding_;
  QByteArray converterName_;
  bool japanese_;
  bool chinese_;
};

bool WritesUtf8(const QByteArray& encoding) {
  return encoding == "UTF-8" || encoding == "UTF-16LE" || encoding == "UTF-16BE" || encoding == "replacement";
}

}  // namespace

QString PercentEncode(QByteArrayView bytes, const char* escaped) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  QString out;
  out.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto c = uchar(byte);
    if (c < 0x20 || c > 0x7E || std::strchr(escaped, c)) {
      out += QLatin1Char('%');
      out += QLatin1Char(kHex[c >> 4]);
      out += QLatin1Char(kHex[c & 15]);
    } else {
      out += QLatin1Char(char(c));
    }
  }
  return out;
}

QString EncodeQuery(QStringView query, const QByteArray& encoding, const char* escaped) {
  const QString text = WithLoneSurrogatesReplaced(query.toString());
  if (WritesUtf8(encoding)) return PercentEncode(text.toUtf8(), escaped);
  const LegacyEncoder encoder(encoding);
  QString out;
  qsizetype runStart = 0;  // the characters the encoding has, not yet written
  ForEachCodePoint(text, [&](char32_t codePoint, qsizetype at, qsizetype length) {
    if (codePoint < 0x80 || encoder.Has(codePoint, QStringView(text).sliced(at, length))) return;
    out += PercentEncode(encoder.Encode(QStringView(text).sliced(runStart, at - runStart)), escaped);
    out += EscapedCharacterReference(codePoint);
    runStart = at + length;
  });
  out += PercentEncode(encoder.Encode(QStringView(text).sliced(runStart)), escaped);
  return out;
}
