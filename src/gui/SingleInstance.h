#pragma once
// One copy of the program per user: a lock file in the user's runtime folder,
// and a local server beside it through which a second copy asks the first to
// bring its window forward. A lock left by a copy that crashed is taken over,
// and so is one that no copy can have left (empty, junk, a folder) once no
// copy answers on the socket.

#include "gui/CallSocket.h"

#include <QLockFile>
#include <QObject>
#include <memory>

class SingleInstance : public QObject {
  Q_OBJECT
public:
  SingleInstance();
  ~SingleInstance() override;

  // False for the first copy, which then holds the lock and listens; true when
  // another copy holds it. A lock that cannot be made at all (no writable
  // runtime folder) lets the program run.
  bool AnotherCopyRuns();
  // Asks the first copy to come forward; returns once the request is sent.
  void CallFirstCopyForward();

signals:
  void ComeForwardAsked();

private:
  // Whether a copy answers on the socket.
  bool FirstCopyAnswers() const;
  void Listen();

  std::unique_ptr<QLockFile> lock_;  // null when there is no folder for it
  CallSocket socket_;
  QString socketName_;
};
