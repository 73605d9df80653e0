#pragma once
// How page bytes find their character encoding, the way browsers find it:
// byte order mark, then the transport's charset, then a <meta> declaration
// near the top or later in the head, else windows-1252. Encodings go by their
// WHATWG names.
#include <QByteArray>
#include <QByteArrayView>

namespace PageDecoding {

struct PageEncoding {
  QByteArray name;          // "UTF-8", "windows-1252", "Shift_JIS", ...
  qsizetype bomLength = 0;  // bytes of byte order mark before the text
};

// The encoding a browser decodes these page bytes with, given the value of
// the Content-Type header they came with (empty when there was none).
PageEncoding SniffPageEncoding(QByteArrayView bytes, QByteArrayView contentType);

// The encoding an encoding label names ("latin1" -> "windows-1252",
// "x-sjis" -> "Shift_JIS"), or empty for a label browsers do not know.
QByteArray EncodingForLabel(QByteArrayView label);

// The encoding declared by a <meta charset> or <meta http-equiv> in the
// first 1024 bytes, or empty. UTF-16 declarations read as UTF-8, since
// bytes that could be scanned as ASCII are not UTF-16.
QByteArray PrescanMetaCharset(QByteArrayView bytes);

// The encoding declared by a <meta> that the parser meets while it is still
// in the head, however far into the page: past a long script or style, say.
// A browser that guessed the encoding changes to this one when it meets such
// a <meta>, and decodes the page again. Empty when the head declares none.
QByteArray ScanHeadForMetaCharset(QByteArrayView bytes);

// The name Qt's converters (ICU's) know `encoding` by, where it differs
// from the WHATWG name.
QByteArray ConverterName(const QByteArray& encoding);

}  // namespace PageDecoding
