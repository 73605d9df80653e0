#include "players/MprisChoice.h"

#include "players/PlayerReaders.h"

#include <algorithm>

namespace {

const QLatin1StringView kPlaying("Playing");
const QLatin1StringView kSeparator(" - ");

bool IsPlaying(const MprisPlayer& player) { return player.playbackStatus == kPlaying; }

}  // namespace

std::optional<MprisPlayer> ChooseMprisPlayer(QList<MprisPlayer> players, const QString& previousOwner) {
  std::sort(players.begin(), players.end(),
            [](const MprisPlayer& a, const MprisPlayer& b) { return a.busName < b.busName; });
  QStringList owners;
  const MprisPlayer* firstPlaying = nullptr;
  for (const MprisPlayer& player : players) {
    if (owners.contains(player.owner)) continue;
    owners.append(player.owner);
    if (!IsPlaying(player)) continue;
    if (!previousOwner.isEmpty() && player.owner == previousOwner) return player;
    if (!firstPlaying) firstPlaying = &player;
  }
  if (!firstPlaying) return std::nullopt;
  return *firstPlaying;
}

QString MprisSongKey(const QStringList& artists, const QString& title) {
  // Players that know no artist often send empty names; those name nobody.
  QStringList named = artists;
  named.removeAll(QString());
  if (title.isEmpty()) return QString::fromLatin1(kWindowNotFound);
  if (!named.isEmpty()) return named.join(QLatin1StringView(", ")) + kSeparator + title;
  const qsizetype separator = title.indexOf(kSeparator);
  if (separator > 0 && separator + kSeparator.size() < title.size()) return title;
  return QString::fromLatin1(kWindowNotFound);
}
