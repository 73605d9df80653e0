#pragma once
// Setting a song's timing: the [offset:] tag of its .lrc file.

#include <QByteArray>
#include <QtGlobal>

// The .lrc file `bytes` with an [offset:] that says `offsetMs`. The value of
// the tag the reader counts is replaced; when there is none, a tag line is put
// before the first stamped line, ended as the file's first line is. Every
// other byte stays as it was, in UTF-16 files as well. An offset of 0 adds no
// tag to a file without one.
QByteArray WithLrcOffset(const QByteArray& bytes, qint64 offsetMs);
