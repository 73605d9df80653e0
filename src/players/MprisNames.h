#pragma once
// Where an MPRIS player answers on the bus, and what its bus name says of the
// program behind it.
#include <QString>

inline const QString kMprisPlayerPath = QStringLiteral("/org/mpris/MediaPlayer2");
inline const QString kMprisPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
inline const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// A name under "org.mpris.MediaPlayer2.", which only media players take.
bool IsPlayerName(const QString& busName);

// A browser's player (a page's video or audio), whose metadata is a page title.
bool IsBrowserPlayer(const QString& busName);

// A proxy that repeats another player's song: playerctld, and lyrics viewers'
// own players.
bool IsMprisProxy(const QString& busName);
