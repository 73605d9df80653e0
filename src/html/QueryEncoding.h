#pragma once
// How browsers write the query of a link: in the encoding of the page that
// holds the link. A page in a legacy encoding sends "?q=été" as "?q=%E9t%E9"
// from windows-1252, so a site that reads its queries that way finds them.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// `bytes` with each byte below 0x20 or above 0x7E, and each byte in
// `escaped`, written as "%XX"; escapes already present stay as they are.
QString PercentEncode(QByteArrayView bytes, const char* escaped);

// `query` as a browser writes it on a page in `encoding` (a WHATWG name):
// its characters in that encoding (UTF-8 for UTF-8, UTF-16 and the
// replacement encoding), a character the encoding has no bytes for as the
// character reference "&#NNNN;" percent-encoded whole ("%26%23NNNN%3B"), and
// the bytes then percent-encoded as PercentEncode does.
QString EncodeQuery(QStringView query, const QByteArray& encoding, const char* escaped);
