#pragma once
#include "players/MprisMetadata.h"

#include <QList>

class MprisBus;

// The song of a playing player among those that answered a read of the bus:
// the one chosen last time while it still plays, else the first playing one
// in name order.
MprisSong ReadMprisSong(MprisBus& bus, const QList<MprisPlayer>& players);

// The same, on a fresh read of the bus.
MprisSong ReadMprisSong(MprisBus& bus);
