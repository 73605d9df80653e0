/*
 * Sorts the players by bus name and walks them once, returning early at the previous owner if it
 * still plays, else giving the first playing one met.
 */
#include "players/MprisChoice.h"

#include "players/MprisNames.h"

#include <algorithm>

namespace {

const QLatin1StringView kPlaying("Playing");

bool IsPlaying(const MprisPlayer& player) { return player.playbackStatus == kPlaying; }

}  // namespace

std::optional<MprisPlayer> ChooseMprisPlayer(QList<MprisPlayer> players, const QString& previousOwner) {
  std::sort(players.begin(), players.end(),
            [](const MprisPlayer& a, const MprisPlayer& b) { return a.busName < b.busName; });
  QStringList owners;
  const MprisPlayer* firstPlaying = nullptr;
  for (const MprisPlayer& player : players) {
    if (IsMprisProxy(player.busName) || owners.contains(player.owner)) continue;
    // Noted before the status check, so an owner's later names are skipped even when its first is
    // not playing.
    owners.append(player.owner);
    if (!IsPlaying(player)) continue;
    if (!previousOwner.isEmpty() && player.owner == previousOwner) return player;
    if (!firstPlaying) firstPlaying = &player;
  }
  if (!firstPlaying) return std::nullopt;
  return *firstPlaying;
}
