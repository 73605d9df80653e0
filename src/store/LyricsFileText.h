#pragma once
#include <QByteArray>
#include <QString>

// The bytes of a lyrics file as text: UTF-16 in the byte order of its
// byte-order mark when it begins with one; else UTF-8 when they are valid UTF-8
// (a leading byte-order mark is dropped), else windows-1252, the single-byte
// code page that text files written on Windows are most often in. Nothing else
// is changed.
QString DecodeLyricsFile(const QByteArray& bytes);
