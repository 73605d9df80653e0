#pragma once
// A player on the session bus for tests: tools/fake-mpris-player, answering
// with the properties it is given, for the metadata shapes and the signals
// that no player on the test machine sends. It is a process of its own, as a
// real player is.
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class FakeMprisPlayer {
public:
  // Starts the program and waits until it holds `busName`, taken from the
  // fake player that held it before, if any.
  FakeMprisPlayer(const QString& busName, const QJsonObject& properties);
  // Ends the program; its name leaves the bus.
  ~FakeMprisPlayer();
  FakeMprisPlayer(const FakeMprisPlayer&) = delete;
  FakeMprisPlayer& operator=(const FakeMprisPlayer&) = delete;

  // The properties of a playing player with this metadata.
  static QJsonObject Playing(const QJsonObject& metadata);

  // False when the program never came onto the bus.
  bool Ready() const { return ready_; }

  // Answers with `properties` from now on, and sends PropertiesChanged with
  // `changed` and `invalidated`; true once it has.
  bool Change(const QJsonObject& properties, const QJsonObject& changed, const QStringList& invalidated);

private:
  QProcess process_;
  bool ready_ = false;
};
