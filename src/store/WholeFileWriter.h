#pragma once
#include "store/StoreFailure.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <optional>

// Writes a whole file of the store as a new file beside the old one, which it
// replaces only once complete: a write that fails at any step leaves the old
// file as it was, and nothing stays open.
class WholeFileWriter {
public:
  explicit WholeFileWriter(QString path);

  // Makes the new file, ready for the bytes.
  std::optional<StoreFailure> Open();
  // Writes `bytes` into the new file and puts it in place of the old one.
  std::optional<StoreFailure> WriteAndCommit(const QByteArray& bytes);

private:
  // Traces the failure with the file's path and the system's account of it.
  StoreFailure Failed(StoreFailure failure, const QString& why) const;

  QString path_;
  QSaveFile file_;
};

// Open, then WriteAndCommit.
std::optional<StoreFailure> WriteWholeFile(const QString& path, const QByteArray& bytes);
