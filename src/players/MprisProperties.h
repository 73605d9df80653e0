#pragma once
// What a player's properties say, from a map of them as the bus gives it: a
// GetAll answer, or the changed properties of a PropertiesChanged signal, its
// values still in their wire form or already plain.
#include "players/MprisBus.h"

#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// Reads what the map holds of PlaybackStatus and Metadata into the player; a
// property the map does not hold stays as it was. Metadata is the whole
// track, so every field of it is set. Anything a player sends is read only as
// what it says it is.
void ApplyProperties(MprisPlayer& player, const QVariantMap& properties);

// A map of properties (a{sv}); anything else is an empty map.
QVariantMap PropertyMap(const QVariant& value);

// A list of texts (as); a single text is a list of one.
QStringList TextList(const QVariant& value);

// Metadata that names the whole track: a map that is empty (no track) or
// holds mpris:trackid, which every track's metadata must. Anything else is
// only a part of it, or no metadata at all.
bool IsWholeMetadata(const QVariant& metadata);
