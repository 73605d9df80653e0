#pragma once
// The MPRIS players on the bus as its answers and signals have told of them:
// which names are there, which connection holds each, and what each player
// said last. Plain state, fed in the order things come from the bus, so that
// a later word always wins; it says which players are to be asked afresh.
#include "players/MprisBus.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class MprisPlayerCache {
public:
  // Whether the bus's list of its names has come.
  bool Listed() const { return listed_; }

  // The bus's list of every name on it (ListNames). The players among them
  // are the ones there are; one already read keeps what it said.
  void OnNames(const QStringList& names);

  // NameOwnerChanged: a player's name that comes, or passes to another
  // connection, is to be read afresh; one that goes ("" as the new owner) is
  // dropped.
  void OnOwnerChanged(const QString& busName, const QString& newOwner);

  // A player's answer to GetAll, from the connection `owner`. An answer from
  // a connection that no longer holds the name says nothing.
  void OnProperties(const QString& busName, const QString& owner, const QVariantMap& properties);

  // PropertiesChanged of the player interface, from the connection `sender`,
  // for every name it holds. A property the player names as changed without
  // its value, or metadata that is not the whole track, leaves the player to
  // be read afresh.
  void OnPropertiesChanged(const QString& sender, const QVariantMap& changed, const QStringList& invalidated);

  // The players' names that are to be read with GetAll, in name order.
  QStringList Unread() const;

  // The players read, as they said last, in name order.
  QList<MprisPlayer> Players() const;

private:
  struct Entry {
    QString owner;                      // "" until an answer or a signal names it
    std::optional<MprisPlayer> player;  // until it is read, and again once it must be read afresh
  };

  QMap<QString, Entry> entries_;
  bool listed_ = false;
};
