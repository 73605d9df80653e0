#pragma once
// The 25 site extractors. Each one fetches the selected result entry into the
// lyrics view, cuts or renders the lyrics, and reports Found or NotFound in
// extractionStatus; on success it also tidies, sets the caption and stores the lyrics.

struct MainState;
struct Services;

using SiteExtractor = void (*)(MainState& state, Services& services);

void ExtractSing365(MainState& state, Services& services);
void ExtractLyricsDownload(MainState& state, Services& services);
void ExtractElyrics(MainState& state, Services& services);
void ExtractAskLyrics(MainState& state, Services& services);
void ExtractAbsoluteLyrics(MainState& state, Services& services);
void ExtractElyricsWorld(MainState& state, Services& services);
void ExtractLyricsFind(MainState& state, Services& services);
void ExtractLyricsFreak(MainState& state, Services& services);
void ExtractSeekLyrics(MainState& state, Services& services);
void ExtractLyrix(MainState& state, Services& services);
void ExtractLeosLyrics(MainState& state, Services& services);
void ExtractStLyrics(MainState& state, Services& services);
void ExtractLyricsOnDemand(MainState& state, Services& services);
void ExtractLyrics007(MainState& state, Services& services);
void ExtractAnimeLyrics(MainState& state, Services& services);
void ExtractLyricsStyle(MainState& state, Services& services);
void ExtractMp3Lyrics(MainState& state, Services& services);
void ExtractAzLyrics(MainState& state, Services& services);
void ExtractDarkLyrics(MainState& state, Services& services);
void ExtractHeavyLyrics(MainState& state, Services& services);
void ExtractInLyrics(MainState& state, Services& services);
void ExtractMetroLyrics(MainState& state, Services& services);
void ExtractMusicSongLyrics(MainState& state, Services& services);
void ExtractLyricsCafe(MainState& state, Services& services);
void ExtractRareLyrics(MainState& state, Services& services);
