#pragma once
// Collects what the program logs while it lives, with the debug messages of
// the given categories turned on, so that tests can see a failure's trace.

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <mutex>

class LogCapture {
public:
  // `rules` as for QT_LOGGING_RULES, such as "cantavo.walk.debug=true".
  explicit LogCapture(const QString& rules) {
    current_ = this;
    previous_ = qInstallMessageHandler(Collect);
    QLoggingCategory::setFilterRules(rules);
  }
  ~LogCapture() {
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous_);
    current_ = nullptr;
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Each message as "category: text".
  QStringList Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }

private:
  // Messages may come from any thread.
  static void Collect(QtMsgType, const QMessageLogContext& context, const QString& text) {
    if (!current_) return;
    std::lock_guard lock(current_->mutex_);
    current_->messages_.append(QString::fromLatin1(context.category) + QLatin1String(": ") + text);
  }

  static inline LogCapture* current_ = nullptr;
  QtMessageHandler previous_ = nullptr;
  mutable std::mutex mutex_;
  QStringList messages_;
};
