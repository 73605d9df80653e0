#pragma once
#include <QString>

// Opens `path` for reading only when it is a regular file: a FIFO, a device
// or a folder could hold a read up for ever or never end, so those are not
// read. The open file's descriptor, or -1. What is at the path is checked
// once it is open, so nothing put there in between is read instead.
int OpenRegularFile(const QString& path);
