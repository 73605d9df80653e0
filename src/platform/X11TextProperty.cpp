#include "platform/X11TextProperty.h"

namespace {

constexpr char16_t kReplacement = u'\uFFFD';
constexpr uchar kEsc = 0x1B;
constexpr uchar kCsi = 0x9B;

bool IsIntermediate(uchar b) { return b >= 0x20 && b <= 0x2F; }
bool IsParameter(uchar b) { return b >= 0x30 && b <= 0x3F; }

// What one half (GL or GR) of the code table currently shows.
struct CharsetHalf {
  bool latin1 = true;   // the ISO 8859-1 half; else a set we cannot map
  qsizetype width = 1;  // bytes per character of that set
};

}  // namespace

QString DecodeCompoundText(QByteArrayView bytes) {
  QString text;
  text.reserve(bytes.size());
  CharsetHalf gl, gr;
  const qsizetype n = bytes.size();
  qsizetype i = 0;
  while (i < n) {
    const uchar b = uchar(bytes[i]);
    if (b == kEsc) {
      qsizetype j = i + 1;
      while (j < n && IsIntermediate(uchar(bytes[j]))) ++j;
      if (j >= n) break;  // a sequence cut off at the end carries no text
      const QByteArrayView intermediates = bytes.sliced(i + 1, j - i - 1);
      const char final = bytes[j];
      i = j + 1;
      if (intermediates == "%" && final == 'G') {
        const qsizetype end = bytes.indexOf(QByteArrayView("\x1b%@"), i);
        const qsizetype stop = end < 0 ? n : end;
        text += QString::fromUtf8(bytes.sliced(i, stop - i));
        i = end < 0 ? n : end + 3;
      } else if (intermediates == "%/") {
        // An extended segment: two length bytes, then an encoding name and the text.
        if (i + 2 > n) break;
        const qsizetype length = (uchar(bytes[i]) & 0x7F) * 128 + (uchar(bytes[i + 1]) & 0x7F);
        i = qMin(n, i + 2 + length);
        text += kReplacement;
      } else if (intermediates == "(") {
        gl = {final == 'B', 1};
      } else if (intermediates == ")") {
        gr = {false, 1};
      } else if (intermediates == "-") {
        gr = {final == 'A', 1};
      } else if (intermediates == "$(") {
        gl = {false, 2};
      } else if (intermediates == "$)") {
        gr = {false, 2};
      }
      continue;
    }
    if (b == kCsi) {  // direction changes: no text of their own
      qsizetype j = i + 1;
      while (j < n && IsParameter(uchar(bytes[j]))) ++j;
      while (j < n && IsIntermediate(uchar(bytes[j]))) ++j;
      i = j + 1;
      continue;
    }
    if (b == '\n' || b == '\t') {
      text += QChar(b);
      ++i;
      continue;
    }
    if (b < 0x20 || (b >= 0x7F && b < 0xA0)) {  // other controls are not allowed; drop them
      ++i;
      continue;
    }
    const CharsetHalf& half = b < 0x80 ? gl : gr;
    if (half.latin1) {
      text += QChar(b);
      ++i;
    } else {
      text += kReplacement;
      i += half.width;
    }
  }
  return text;
}

QString DecodeX11Text(X11TextType type, QByteArrayView bytes) {
  const qsizetype nul = bytes.indexOf('\0');
  if (nul >= 0) bytes = bytes.first(nul);
  switch (type) {
    case X11TextType::Utf8String:
      return QString::fromUtf8(bytes);
    case X11TextType::String:
      return QString::fromLatin1(bytes);
    case X11TextType::CompoundText:
      return DecodeCompoundText(bytes);
  }
  return {};
}
