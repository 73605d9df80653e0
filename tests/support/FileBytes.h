#pragma once
// A file's whole content as the tests compare it: "(no file)" when it cannot
// be read, so that a missing file shows as such in a failed comparison.
#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}
