#pragma once
#include "store/StoreFailure.h"

#include <QByteArray>
#include <QString>
#include <optional>

#ifdef Q_OS_WIN
#include <QSaveFile>
#endif

// Writes a whole file of the store as a new file beside the old one, which it
// replaces only once complete: a write that fails at any step leaves the old
// file as it was, and nothing stays open.
//
// Only a regular file is ever created or replaced. A name that stands for a
// link (whether or not it leads anywhere), a folder, a pipe, a socket or a
// device is a file that cannot be opened: it stays as it is, and so does
// whatever it leads to. The folder that holds the name may itself be a link.
class WholeFileWriter {
public:
  explicit WholeFileWriter(QString path);
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  // Makes the new file, ready for the bytes.
  std::optional<StoreFailure> Open();
  // Writes `bytes` into the new file and puts it in place of the old one.
  std::optional<StoreFailure> WriteAndCommit(const QByteArray& bytes);

private:
  // Traces the failure with the file's path and the system's account of it.
  StoreFailure Failed(StoreFailure failure, const QString& why) const;
  std::optional<StoreFailure> RefuseAnythingButARegularFile();

  QString path_;
#ifdef Q_OS_WIN
  QSaveFile file_;
#else
  // Failed, for the failure that errno names.
  StoreFailure FailedWithOsError() const;

  // The folder, opened once, so that each step below names the entry in the
  // same folder even when its path is changed meanwhile.
  int folder_ = -1;
  QByteArray name_;
  QByteArray tempName_;  // "" once there is no new file of the writer's left
  int temp_ = -1;
  std::optional<unsigned> existingMode_;  // the permissions of the file it replaces
#endif
};

// Open, then WriteAndCommit.
std::optional<StoreFailure> WriteWholeFile(const QString& path, const QByteArray& bytes);
