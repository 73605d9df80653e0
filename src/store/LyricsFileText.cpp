#include "store/LyricsFileText.h"

#include <QStringDecoder>

QString DecodeLyricsFile(const QByteArray& bytes) {
  // A text editor's "Unicode" files carry a UTF-16 byte-order mark; the mark
  // says the byte order, and no other file of the store begins with it.
  if (bytes.startsWith("\xff\xfe")) return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.sliced(2));
  if (bytes.startsWith("\xfe\xff")) return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.sliced(2));
  // Stateless, so that a sequence cut off at the end counts as invalid.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  // Files written in a single-byte code page, by hand or by other programs, still load.
  QStringDecoder windows1252("windows-1252");
  return windows1252.decode(bytes);
}
