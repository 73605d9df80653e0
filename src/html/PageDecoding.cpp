// Page bytes to text. The encoding is found the way browsers find it; the
// conversion itself is Qt's (its own UTF-8 and UTF-16, ICU for the rest).
#include "html/PageDecoding.h"
#include "core/Ascii.h"
#include "html/HtmlDocument.h"
#include "html/HtmlLog.h"
#include "html/LoneSurrogates.h"

#include <QStringDecoder>

namespace {

QByteArrayView Trimmed(QByteArrayView text) {
  while (!text.isEmpty() && ascii::IsWhitespace(text.front())) text = text.sliced(1);
  while (!text.isEmpty() && ascii::IsWhitespace(text.back())) text.chop(1);
  return text;
}

// The charset parameter of a MIME type such as `text/html; Charset="utf-8"`.
QByteArray ContentTypeCharset(QByteArrayView contentType) {
  const qsizetype size = contentType.size();
  qsizetype pos = contentType.indexOf(';');
  while (pos >= 0 && pos < size) {
    const qsizetype nameStart = pos + 1;
    qsizetype nameEnd = nameStart;
    while (nameEnd < size && contentType[nameEnd] != '=' && contentType[nameEnd] != ';') ++nameEnd;
    if (nameEnd >= size) return {};
    pos = nameEnd;
    if (contentType[nameEnd] == ';') continue;
    const bool isCharset =
        Trimmed(contentType.sliced(nameStart, nameEnd - nameStart)).compare("charset", Qt::CaseInsensitive) ==
        0;
    QByteArray value;
    ++pos;
    if (pos < size && contentType[pos] == '"') {
      for (++pos; pos < size && contentType[pos] != '"'; ++pos) {
        if (contentType[pos] == '\\' && pos + 1 < size) ++pos;
        value += contentType[pos];
      }
      pos = contentType.indexOf(';', pos);
    } else {
      const qsizetype end = contentType.indexOf(';', pos);
      value = Trimmed(contentType.sliced(pos, (end < 0 ? size : end) - pos)).toByteArray();
      pos = end;
    }
    if (isCharset) return value;
  }
  return {};
}

// A byte 0x80 and up stands for a private-use character, so that any bytes
// survive a round trip.
QString DecodeUserDefined(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto byte = uchar(bytes[i]);
    text[i] = byte < 0x80 ? QChar(byte) : QChar(char16_t(0xF780 + byte - 0x80));
  }
  return text;
}

// UTF-8 as the Encoding standard decodes it: one U+FFFD for each maximal
// run of bytes that begins a character but cannot finish it, so that a
// character cut off at the end or by a stray byte shows as one mark, as in a
// browser. (Qt writes one per byte.) Only for invalid input: valid text goes
// the fast way.
QString DecodeInvalidUtf8(QByteArrayView bytes) {
  QString text;
  text.reserve(bytes.size());
  char32_t codePoint = 0;
  int needed = 0;
  int seen = 0;
  uchar lower = 0x80;
  uchar upper = 0xBF;
  for (qsizetype i = 0; i < bytes.size();) {
    const auto byte = uchar(bytes[i]);
    if (needed == 0) {
      ++i;
      if (byte < 0x80) {
        text += QChar(byte);
      } else if (byte >= 0xC2 && byte <= 0xDF) {
        needed = 1;
        codePoint = byte & 0x1F;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        if (byte == 0xE0) lower = 0xA0;
        if (byte == 0xED) upper = 0x9F;
        needed = 2;
        codePoint = byte & 0x0F;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        if (byte == 0xF0) lower = 0x90;
        if (byte == 0xF4) upper = 0x8F;
        needed = 3;
        codePoint = byte & 0x07;
      } else {
        text += QChar::ReplacementCharacter;
      }
      continue;
    }
    if (byte < lower || byte > upper) {
      // The run ends before this byte, which then starts afresh.
      needed = seen = 0;
      lower = 0x80;
      upper = 0xBF;
      text += QChar::ReplacementCharacter;
      continue;
    }
    ++i;
    lower = 0x80;
    upper = 0xBF;
    codePoint = (codePoint << 6) | (byte & 0x3F);
    if (++seen == needed) {
      text += QStringView(QChar::fromUcs4(codePoint));
      needed = seen = 0;
    }
  }
  if (needed != 0) text += QChar::ReplacementCharacter;
  return text;
}

QString DecodeWithQt(QStringDecoder::Encoding encoding, QByteArrayView bytes) {
  QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  const QString text = decoder.decode(bytes);
  // Qt passes unpaired surrogates of UTF-16 through.
  return encoding == QStringDecoder::Utf8 ? text : WithLoneSurrogatesReplaced(text);
}

QString DecodeWithIcu(const QByteArray& encoding, QByteArrayView bytes) {
  QStringDecoder decoder(PageDecoding::ConverterName(encoding).constData(),
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  // ICU drops an incomplete character at the very end without a trace. A line
  // feed after it makes it an invalid sequence, shown as such; the line feed
  // itself is taken off again. (Not for ISO-2022-JP, where a line feed inside
  // a two-byte run would be an error of its own.)
  const bool flush = encoding != "ISO-2022-JP";
  QString text = flush ? QString(decoder.decode(bytes.toByteArray() + '\n')) : QString(decoder.decode(bytes));
  if (flush && text.endsWith(QLatin1Char('\n'))) text.chop(1);
  // ICU writes U+001A for a byte sequence its table does not map, where a
  // browser shows U+FFFD. A U+001A with no 0x1A byte in the page is such a one.
  if (decoder.hasError() && !bytes.contains('\x1a')) text.replace(QChar(0x1A), QChar::ReplacementCharacter);
  return text;
}

QString Decode(const QByteArray& encoding, QByteArrayView bytes) {
  if (encoding == "UTF-8")
    return bytes.isValidUtf8() ? DecodeWithQt(QStringDecoder::Utf8, bytes) : DecodeInvalidUtf8(bytes);
  if (encoding == "UTF-16LE") return DecodeWithQt(QStringDecoder::Utf16LE, bytes);
  if (encoding == "UTF-16BE") return DecodeWithQt(QStringDecoder::Utf16BE, bytes);
  if (encoding == "x-user-defined") return DecodeUserDefined(bytes);
  // Labels of encodings that can smuggle markup past filters decode to one
  // replacement character, as in browsers.
  if (encoding == "replacement") return bytes.isEmpty() ? QString() : QString(QChar::ReplacementCharacter);
  return DecodeWithIcu(encoding, bytes);
}

}  // namespace

namespace PageDecoding {

// The standard's EUC-KR and Big5 are the extended sets that pages actually use.
QByteArray ConverterName(const QByteArray& encoding) {
  if (encoding == "EUC-KR") return "windows-949";
  if (encoding == "Big5") return "Big5-HKSCS";
  if (encoding == "ISO-8859-8-I") return "ISO-8859-8";
  return encoding;
}

PageEncoding SniffPageEncoding(QByteArrayView bytes, QByteArrayView contentType) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return {"UTF-8", 3};
  if (bytes.startsWith("\xFE\xFF")) return {"UTF-16BE", 2};
  if (bytes.startsWith("\xFF\xFE")) return {"UTF-16LE", 2};
  const QByteArray headerLabel = ContentTypeCharset(contentType);
  if (QByteArray fromHeader = EncodingForLabel(headerLabel); !fromHeader.isEmpty()) return {fromHeader, 0};
  if (!headerLabel.isEmpty()) qCDebug(lcHtml) << "unknown charset in the Content-Type header:" << headerLabel;
  if (QByteArray fromMeta = PrescanMetaCharset(bytes); !fromMeta.isEmpty()) return {fromMeta, 0};
  // windows-1252 is only a guess: a <meta> further on in the head replaces it,
  // as it makes a browser decode the page again.
  if (QByteArray fromHead = ScanHeadForMetaCharset(bytes); !fromHead.isEmpty()) {
    qCDebug(lcHtml) << "encoding" << fromHead << "declared in the head past its first 1024 bytes";
    return {fromHead, 0};
  }
  return {"windows-1252", 0};
}

}  // namespace PageDecoding

QByteArray HtmlDocument::PageEncoding(const QByteArray& bytes, const QByteArray& contentType) {
  return PageDecoding::SniffPageEncoding(bytes, contentType).name;
}

QString HtmlDocument::DecodePage(const QByteArray& bytes, const QByteArray& contentType) {
  const PageDecoding::PageEncoding encoding = PageDecoding::SniffPageEncoding(bytes, contentType);
  return Decode(encoding.name, QByteArrayView(bytes).sliced(encoding.bomLength));
}
