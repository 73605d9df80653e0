#pragma once
#include <QString>

// Removes the CR LF pairs before the first and after the last other character
// of the text, through five whole-text replacements (LyricsTextCleanup.cpp
// says why).
void CleanLyricsText(QString& text);
