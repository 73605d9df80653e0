#pragma once
#include "players/MprisBus.h"

#include <QObject>
#include <QStringList>
#include <chrono>
#include <memory>

// The MPRIS players on the session bus named by the environment, read over a
// connection of this object's own, made on first use. Every read asks all
// players at once and takes the answers that come within kReadTimeLimit, so
// that a player that hangs is passed over. A fresh read (ListPlayers) asks the
// bus for the player names first and waits. A background read
// (RequestPlayers) waits for nothing, and asks for the names together with the
// players that the last one named. Without a session bus (or without D-Bus at
// all) there are no players. Lives on one thread, whose event loop carries the
// background reads.
class SessionMprisBus : public MprisBus {
public:
  static constexpr std::chrono::milliseconds kReadTimeLimit{200};

  SessionMprisBus();
  ~SessionMprisBus() override;
  SessionMprisBus(const SessionMprisBus&) = delete;
  SessionMprisBus& operator=(const SessionMprisBus&) = delete;

  QList<MprisPlayer> ListPlayers() override;
  void RequestPlayers() override;

private:
  struct Read;

  bool Connect();
  void AskPlayer(const std::shared_ptr<Read>& read, const QString& name);
  void Answered(const std::shared_ptr<Read>& read);
  void Finish(const std::shared_ptr<Read>& read);

  QString connectionName_;
  bool connectTried_ = false;
  QStringList playerNames_;  // as the newest background read found them
  std::shared_ptr<Read> newestRead_;
  QObject receiver_;  // the background reads' answers, dropped with it
};

// The program's own session bus reader, alive for the whole run.
MprisBus& DesktopMprisBus();
