#include "players/MprisReader.h"

#include "players/MprisBus.h"
#include "players/MprisChoice.h"

MprisSong ReadMprisSong(MprisBus& bus) {
  const std::optional<MprisPlayer> player = ChooseMprisPlayer(bus.ListPlayers(), bus.chosenOwner);
  if (!player) {
    bus.chosenOwner.clear();
    return {};
  }
  bus.chosenOwner = player->owner;
  return MprisSongOf(*player);
}
