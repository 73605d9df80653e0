#pragma once
// Window positions and sizes are given in twips: 1440 to the inch, so a pixel
// is 1440 / logical DPI twips (15 at 96 dots per inch).
#include <QtGlobal>

#include <algorithm>

inline float PixelsToTwips(int pixels, int logicalDpi) { return float(pixels) * 1440.0f / float(logicalDpi); }

inline int TwipsToPixels(float twips, int logicalDpi) { return qRound(twips * float(logicalDpi) / 1440.0f); }

// Twips per pixel on a screen of `logicalDpi`; a screen that tells no DPI counts as 96.
inline double TwipsPerPixel(double logicalDpi) { return 1440.0 / (logicalDpi > 0 ? logicalDpi : 96.0); }

// A stored coordinate in pixels. A stored value may be any number a float
// holds, but window systems place and size windows in 16-bit coordinates,
// which the frame must still fit in; past the range of int the rounding would
// not even be defined.
inline int FramePixelsFromTwips(float twips, double twipsPerPixel) {
  constexpr double kLargestCoordinate = 32000.0;
  return qRound(std::clamp(double(twips) / twipsPerPixel, -kLargestCoordinate, kLargestCoordinate));
}
