#pragma once
#include <QString>

struct Services;

// Stores the synced lyrics beside the song's lyrics file, once that one is
// stored; a failure is shown as the store words it. True when they were stored.
bool StoreSyncedLyrics(Services& services, const QString& songKey, const QString& lrcText);
