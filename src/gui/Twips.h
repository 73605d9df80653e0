#pragma once
// Window positions and sizes are given in twips: 1440 to the inch, so a pixel
// is 1440 / logical DPI twips (15 at 96 dots per inch).
#include <QtGlobal>

inline float PixelsToTwips(int pixels, int logicalDpi) { return float(pixels) * 1440.0f / float(logicalDpi); }

inline int TwipsToPixels(float twips, int logicalDpi) { return qRound(twips * float(logicalDpi) / 1440.0f); }
