#pragma once
#include "players/MprisBus.h"

#include <chrono>

// The MPRIS players on the session bus named by the environment, read over a
// connection of this object's own, made on first use. Every read asks all
// players at once and waits for them together, so that a player that hangs
// holds the reader up for kReadTimeLimit at most. Without a session bus (or
// without D-Bus at all) there are no players.
class SessionMprisBus : public MprisBus {
public:
  static constexpr std::chrono::milliseconds kReadTimeLimit{200};

  SessionMprisBus();
  ~SessionMprisBus() override;
  SessionMprisBus(const SessionMprisBus&) = delete;
  SessionMprisBus& operator=(const SessionMprisBus&) = delete;

  QList<MprisPlayer> ListPlayers() override;

private:
  QString connectionName_;
  bool connectTried_ = false;
};

// The program's own session bus reader, alive for the whole run.
MprisBus& DesktopMprisBus();
