#include "store/WholeFileWriter.h"

#include "store/StoreLog.h"

#include <QFileInfo>

namespace {
// A failure that the operating system did not name is one Qt found itself
// before asking it: the target is a folder, or an existing file is read-only.
StoreFailure FailureOf(const QString& path, int osError) {
  if (const auto failure = StoreFailureFromOsError(osError)) return *failure;
  const QFileInfo target(path);
  if (target.exists() && !target.isDir() && !target.isWritable()) return StoreFailure::PermissionDenied;
  return StoreFailure::PathFileAccess;
}
}  // namespace

WholeFileWriter::WholeFileWriter(QString path) : path_(std::move(path)), file_(path_) {}

StoreFailure WholeFileWriter::Failed(StoreFailure failure, const QString& why) const {
  qCDebug(lcStore) << "saving" << path_ << "failed:" << StoreFailureMessage(failure) << "-" << why;
  return failure;
}

std::optional<StoreFailure> WholeFileWriter::Open() {
  ClearOsError();
  if (file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return std::nullopt;
  return Failed(FailureOf(path_, LastOsError()), file_.errorString());
}

// Unbuffered, so that a short write shows here, with the system's reason. A
// file left uncommitted is discarded when the writer goes.
std::optional<StoreFailure> WholeFileWriter::WriteAndCommit(const QByteArray& bytes) {
  ClearOsError();
  if (file_.write(bytes) != bytes.size())
    return Failed(StoreFailureFromOsError(LastOsError()).value_or(StoreFailure::DiskFull),
                  file_.errorString());
  ClearOsError();
  if (file_.commit()) return std::nullopt;
  return Failed(FailureOf(path_, LastOsError()), file_.errorString());
}

std::optional<StoreFailure> WriteWholeFile(const QString& path, const QByteArray& bytes) {
  WholeFileWriter writer(path);
  if (const auto failure = writer.Open()) return failure;
  return writer.WriteAndCommit(bytes);
}
