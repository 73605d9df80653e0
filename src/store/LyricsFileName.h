#pragma once
#include <QString>

// Which file names stay inside the lyrics folder. The store replaces "/" in a
// song key, but a key can hold anything a player's title or the user's typing
// holds; on Windows "\", drive and stream forms and device names lead out of
// the folder, and a NUL cuts the name short on every platform.
enum class FileNameRules { Posix, Windows };

#ifdef Q_OS_WIN
inline constexpr FileNameRules kHostFileNameRules = FileNameRules::Windows;
#else
inline constexpr FileNameRules kHostFileNameRules = FileNameRules::Posix;
#endif

// True when `fileName`, joined to the folder with one separator, names a file
// directly in that folder under `rules`.
bool NamesFileInFolder(const QString& fileName, FileNameRules rules);
