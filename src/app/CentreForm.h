#pragma once
// A window's outer position and size in twips, as single-precision numbers:
// the frame included, as window placements are given and stored.
struct FormPlacement {
  float Left = 0;
  float Top = 0;
  float Width = 0;
  float Height = 0;
};

// Moves `child` so that it is centred over `parent`; its size stays. Nothing is
// rounded or kept on the screen: a child larger than its parent starts left of
// or above it, possibly off the screen.
void CentreForm(FormPlacement& child, const FormPlacement& parent);
