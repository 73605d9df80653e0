#pragma once
// LRCLIB's answer for the song being looked up: its lyrics shown and stored
// as an extractor's are, or, when it has none, the web search at once.

struct LrclibAnswer;
struct MainState;
struct Services;

enum class LrclibEnd {
  Ignored,         // the answer is for a song no longer looked up
  Shown,           // the lyrics (or "[Instrumental]") shown and stored
  ShownAndSynced,  // the same, and the synced lyrics stored beside them
  WebSearchSent,   // nothing found, or the request failed: the web search goes on
};

// Found: the view shows the lyrics with CR LF line ends (or "[Instrumental]"),
// extractionStatus Found, the caption the key in ProperCase, the lyrics stored (the
// synced ones as KEY.lrc beside KEY.mll), the default pointer and Next result
// enabled. Anything else sends the web search for the song. An answer for
// another song than currentSongKey, or one that arrives once something else has
// ended or moved on the lookup, changes nothing.
LrclibEnd OnLrclibAnswer(MainState& state, Services& services, const LrclibAnswer& answer);
