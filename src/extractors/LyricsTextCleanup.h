#pragma once
#include <QString>

// Removes the CR LF pairs before the first and after the last other character
// of the text, through the five whole-text replacements of the design.
void CleanLyricsText(QString& text);
