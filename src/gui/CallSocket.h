#pragma once
// The socket through which a later copy of the program calls the first one
// forward: a Unix socket in the user's own folder, a named pipe on Windows.
// A call is a connection and nothing more; no byte is read from it.

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

class CallSocket : public QObject {
  Q_OBJECT
public:
  CallSocket();
  ~CallSocket() override;

  // Listens on `name`, taking it over from a copy that crashed.
  void Listen(const QString& name);
  // Whether a copy listening on `name` took the call within `wait`.
  static bool Call(const QString& name, std::chrono::milliseconds wait);

signals:
  void Called();

private:
  struct Listener;
  std::unique_ptr<Listener> listener_;
};
