#pragma once
// The desktop's requests to end the program (the session ending: SIGTERM, SIGHUP,
// SIGINT) turned into a Qt signal on the UI thread, so that they close the main
// window the way its close box does.

#include <QObject>

class QSocketNotifier;

class QuitSignals : public QObject {
  Q_OBJECT
public:
  explicit QuitSignals(QObject* parent = nullptr);
  ~QuitSignals() override;

signals:
  void QuitAsked();

private:
  QSocketNotifier* notifier_ = nullptr;
};
