#pragma once
#include <QString>
#include <functional>

// The per-user settings store of application "Cantavo", section "Settings".
// Every value is text; a key never written reads as "".
// On Linux: $XDG_CONFIG_HOME/Cantavo/Cantavo.conf, group [Settings]; on
// Windows the registry key that DefaultFilePath names.
class SettingsStore {
public:
  SettingsStore();                           // the user's store
  explicit SettingsStore(QString filePath);  // a store in a given file (tests, the companion tool)

  QString GetSetting(const QString& key) const;
  void SaveSetting(const QString& key, const QString& text);

  // Called at the first write that fails (a read-only file, a folder in its
  // place), once in the store's life, with the store's path: every later
  // choice would be lost as silently.
  void SetWriteFailureHandler(std::function<void(const QString& filePath)> handler) {
    writeFailed_ = std::move(handler);
  }

  // The user's store: a file path, or on Windows a registry path.
  static QString DefaultFilePath();

private:
  // The first failed write of the run is told, through writeFailed_; later ones are not.
  void ReportWriteFailure();

  QString filePath_;
  bool registry_ = false;  // filePath_ names a registry key, not an INI file
  std::function<void(const QString&)> writeFailed_;
  bool writeFailureReported_ = false;
};
