/*
 * Holds what is known of each player name on the bus: its owner, and its player once read. OnNames
 * and OnOwnerChanged decide which names have an entry; OnProperties fills one, and
 * OnPropertiesChanged updates it or empties it again. Names without a player come out of Unread,
 * the others' players out of Players.
 */
#include "players/MprisPlayerCache.h"

#include "players/MprisNames.h"
#include "players/MprisProperties.h"

#include <algorithm>

namespace {

using namespace Qt::Literals::StringLiterals;

const QString kMetadata = u"Metadata"_s;

// The properties the reader keeps; a change of any other says nothing to it.
bool IsKept(const QString& property) { return property == kMetadata || property == u"PlaybackStatus"_s; }

}  // namespace

void MprisPlayerCache::OnNames(const QStringList& names) {
  listed_ = true;
  QMap<QString, Entry> listed;
  // A name seen before keeps its owner and player; a new one starts with neither.
  for (const QString& name : names)
    if (IsPlayerName(name)) listed.insert(name, entries_.value(name));
  entries_ = std::move(listed);
}

void MprisPlayerCache::OnOwnerChanged(const QString& busName, const QString& newOwner) {
  if (!IsPlayerName(busName)) return;
  if (newOwner.isEmpty())
    entries_.remove(busName);
  else
    entries_.insert(busName, Entry{newOwner, std::nullopt});
}

void MprisPlayerCache::OnProperties(const QString& busName,
                                    const QString& owner,
                                    const QVariantMap& properties) {
  const auto entry = entries_.find(busName);
  // An empty owner is learned from the answer; once one is known, an answer from any other is
  // dropped.
  if (entry == entries_.end() || (!entry->owner.isEmpty() && entry->owner != owner)) return;
  entry->owner = owner;
  MprisPlayer player;
  player.busName = busName;
  player.owner = owner;
  ApplyProperties(player, properties);
  entry->player = std::move(player);
}

void MprisPlayerCache::OnPropertiesChanged(const QString& sender,
                                           const QVariantMap& changed,
                                           const QStringList& invalidated) {
  const bool readAfresh = std::any_of(invalidated.begin(), invalidated.end(), IsKept) ||
                          (changed.contains(kMetadata) && !IsWholeMetadata(changed.value(kMetadata)));
  for (Entry& entry : entries_) {
    // A signal carries its sender's unique name, so every name that owner holds is updated; an
    // unread entry is passed over, as the changes alone would leave it partial.
    if (entry.owner != sender || !entry.player) continue;
    if (readAfresh)
      entry.player.reset();
    else
      ApplyProperties(*entry.player, changed);
  }
}

QStringList MprisPlayerCache::Unread() const {
  QStringList names;
  for (auto entry = entries_.begin(); entry != entries_.end(); ++entry)
    if (!entry->player) names.append(entry.key());
  return names;
}

QList<MprisPlayer> MprisPlayerCache::Players() const {
  QList<MprisPlayer> players;
  for (const Entry& entry : entries_)
    if (entry.player) players.append(*entry.player);
  return players;
}
