#pragma once
// The plain decisions of the MPRIS reader: which player to follow, and the
// song key its metadata gives.
#include "players/MprisBus.h"

#include <optional>

// Among the players, one per owner (a player that holds several names counts
// once, under the first of them in name order), a player that is "Playing":
// the one with `previousOwner` while it still plays, else the first playing one
// in name order. nullopt when none plays.
std::optional<MprisPlayer> ChooseMprisPlayer(QList<MprisPlayer> players, const QString& previousOwner);

// "artist, artist - title"; with no artist, a title of the form "artist - title"
// (as internet radio streams send it) alone; otherwise kWindowNotFound.
QString MprisSongKey(const QStringList& artists, const QString& title);
