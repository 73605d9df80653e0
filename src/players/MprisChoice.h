#pragma once
// The plain decision of the MPRIS reader: which player to follow.
#include "players/MprisBus.h"

#include <optional>

// Among the players, one per owner (a player that holds several names counts
// once, under the first of them in name order), a player that is "Playing":
// the one with `previousOwner` while it still plays, else the first playing one
// in name order. nullopt when none plays. Proxies that repeat another player's
// song (playerctld, lyrics viewers) are no players.
std::optional<MprisPlayer> ChooseMprisPlayer(QList<MprisPlayer> players, const QString& previousOwner);
