#pragma once
#include "players/MprisBus.h"
#include "players/MprisPlayerCache.h"

#include <QObject>
#include <chrono>
#include <memory>

// The MPRIS players on the session bus named by the environment, over a
// connection of this object's own, made on first use. A fresh read
// (ListPlayers) asks the bus for the player names, then every player, and
// waits. The background read (RequestPlayers) waits for nothing: from the
// first one on, the players are kept as the bus's signals tell of them (names
// that come, go or change hands; properties the players change), and a player
// is asked (GetAll) only when the signals leave it unknown: when its name
// comes or changes hands, and when it names a changed property without
// sending all of it. A read gives its questions kReadTimeLimit together, so
// that a player that hangs is passed over. Without a session bus (or without
// D-Bus at all) there are no players. Lives on one thread, whose event loop
// carries the background reads and the signals.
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
  void FollowSignals();
  void AskNames(const std::shared_ptr<Read>& read);
  void AskPlayer(const std::shared_ptr<Read>& read, const QString& name);
  void Answered(const std::shared_ptr<Read>& read);
  void Settle(const std::shared_ptr<Read>& read);

  QString connectionName_;
  bool connectTried_ = false;
  MprisPlayerCache players_;
  std::unique_ptr<QObject> signals_;  // takes the bus's signals, from the first background read on
  std::shared_ptr<Read> newestRead_;
  QObject receiver_;  // the background reads' answers, dropped with it
};

// The program's own session bus reader, alive for the whole run.
MprisBus& DesktopMprisBus();
