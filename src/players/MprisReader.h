#pragma once
#include "players/PlayerReaders.h"

#include <QString>

class MprisBus;

// The MPRIS reader's answer: the song key, or kWindowNotFound, and what the
// chosen player says of its track beyond it.
struct MprisSong {
  QString SongKey = QString::fromLatin1(kWindowNotFound);
  QString BusName;  // the chosen player's name; "" when none plays
  QString Album;
  qint64 LengthMicroseconds = 0;  // 0 when the player does not say
};

// The song of a playing player on the bus: the one chosen last time while it
// still plays, else the first playing one in name order.
MprisSong ReadMprisSong(MprisBus& bus);
