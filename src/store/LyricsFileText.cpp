#include "store/LyricsFileText.h"

#include <QStringDecoder>

QString DecodeLyricsFile(const QByteArray& bytes) {
  // Stateless, so that a sequence cut off at the end counts as invalid.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  // Files written in the single-byte code page of earlier versions still load.
  QStringDecoder windows1252("windows-1252");
  return windows1252.decode(bytes);
}
