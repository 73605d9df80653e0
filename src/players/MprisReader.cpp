/*
 * The choice carries over between reads in bus.chosenOwner: it goes into ChooseMprisPlayer, then
 * is overwritten, or cleared when no player is chosen.
 */
#include "players/MprisReader.h"

#include "players/MprisBus.h"
#include "players/MprisChoice.h"

MprisSong ReadMprisSong(MprisBus& bus, const QList<MprisPlayer>& players) {
  const std::optional<MprisPlayer> player = ChooseMprisPlayer(players, bus.chosenOwner);
  if (!player) {
    bus.chosenOwner.clear();
    return {};
  }
  bus.chosenOwner = player->owner;
  return MprisSongOf(*player);
}

MprisSong ReadMprisSong(MprisBus& bus) { return ReadMprisSong(bus, bus.ListPlayers()); }
