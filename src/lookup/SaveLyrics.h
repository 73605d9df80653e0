#pragma once
// The "Save Lyrics" menu command.

class LyricsStore;
class MessageBox;
struct MainState;

// Opens the file, shows "Saved as: " + key, then writes the view text of the
// moment of the click, ending with one CR LF; a failure shows "Could not save "
// + key + ": " + the reason.
void OnSaveLyricsClicked(LyricsStore& store, const MainState& state, MessageBox& messages);
