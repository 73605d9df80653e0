#pragma once
// Whether "Save Lyrics" may be chosen when the options menu opens.

struct MainState;

// Enables saveLyricsItem only when a song is current and the view shows no report of
// a search without lyrics.
void DecideSaveLyrics(MainState& state);
