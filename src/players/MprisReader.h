#pragma once
#include "players/MprisMetadata.h"

class MprisBus;

// The song of a playing player on the bus: the one chosen last time while it
// still plays, else the first playing one in name order.
MprisSong ReadMprisSong(MprisBus& bus);
