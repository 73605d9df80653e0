#include "store/SettingsStore.h"

#include "store/BoundedFileRead.h"
#include "store/SettingsFileText.h"
#include "store/StoreLog.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString kSection = QStringLiteral("Settings");

QSettings::Format FormatOf(bool registry) {
  return registry ? QSettings::NativeFormat : QSettings::IniFormat;
}
}  // namespace

SettingsStore::SettingsStore() : filePath_(DefaultFilePath()) {
#ifdef Q_OS_WIN
  registry_ = true;
#endif
}

SettingsStore::SettingsStore(QString filePath) : filePath_(std::move(filePath)) {}

QString SettingsStore::DefaultFilePath() {
#ifdef Q_OS_WIN
  return QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Cantavo");
#else
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Cantavo/Cantavo.conf");
#endif
}

// Every read goes to the store, so that a value changed by another copy of the
// program or by hand is seen at once. A settings file is read by our own reader,
// which takes every value as text; the registry holds text values already.
QString SettingsStore::GetSetting(const QString& key) const {
  if (!registry_) {
    std::variant<QByteArray, FileReadRefused> read = ReadBoundedRegularFile(filePath_, kMaxSettingsFileBytes);
    if (const FileReadRefused* refused = std::get_if<FileReadRefused>(&read)) {
      // A store never written is no failure: every key reads as "". Nor is one
      // that is refused: it reads as a store never written.
      if (QFileInfo::exists(filePath_) || QFileInfo(filePath_).isSymLink())
        qCDebug(lcStore) << "reading" << filePath_ << "failed:" << refused->reason;
      return {};
    }
    return SettingsFileValue(std::get<QByteArray>(read), kSection, key).value_or(QString());
  }
  QSettings settings(filePath_, QSettings::NativeFormat);
  settings.beginGroup(kSection);
  return settings.value(key, QString()).toString();
}

void SettingsStore::SaveSetting(const QString& key, const QString& text) {
  // A value the file holds already is not written again: every start writes
  // some back unchanged, and each write is a file replaced and synced to disk.
  if (!registry_) {
    const std::variant<QByteArray, FileReadRefused> read =
        ReadBoundedRegularFile(filePath_, kMaxSettingsFileBytes);
    const QByteArray* held = std::get_if<QByteArray>(&read);
    if (held && SettingsFileValue(*held, kSection, key) == text) return;
  }
  // QSettings reads the whole file before it writes it back: a pipe, a device
  // or a huge file in its place is left alone.
  const QFileInfo existing(filePath_);
  if (!registry_ && existing.exists() && (!existing.isFile() || existing.size() > kMaxSettingsFileBytes)) {
    qCDebug(lcStore) << "writing" << key << "to" << filePath_
                     << "refused: not a regular file of at most 1 MiB";
    ReportWriteFailure();
    return;
  }
  QSettings settings(filePath_, FormatOf(registry_));
  settings.beginGroup(kSection);
  settings.setValue(key, text);
  // The program may be ended without warning (killed, logged out): the value
  // goes to disk now, not whenever QSettings would get round to it.
  settings.sync();
  if (settings.status() == QSettings::NoError) return;
  qCDebug(lcStore) << "writing" << key << "to" << filePath_ << "failed, status" << settings.status();
  ReportWriteFailure();
}

void SettingsStore::ReportWriteFailure() {
  if (writeFailureReported_ || !writeFailed_) return;
  writeFailureReported_ = true;
  writeFailed_(filePath_);
}
