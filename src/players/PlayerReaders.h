#pragma once
#include <QString>

class WindowTitles;

// The fixed answer of every reader when its player's window is missing or shows no song.
inline constexpr char kWindowNotFound[] = "window not found";

// Each reader finds its player's main window by class, reads the title and
// turns it into a song key, or answers kWindowNotFound. Every search is
// case-sensitive and nothing is trimmed.

// "Winamp v1.x": the title before " - Winamp", without its track number prefix.
QString ReadWinampSong(WindowTitles& windows);
// "XMPLAY-MAIN": the whole title, unless it shows "XMPlay".
QString ReadXMPlaySong(WindowTitles& windows);
// "WMP Skin Host": the whole title, unless it shows "Windows Media Player".
QString ReadWmpSong(WindowTitles& windows);
