// The 8-bit display's palette, fitted to the colours the pictures use: black at
// index 0 (every sprite's key), the colours the game draws text and lines in kept
// exact, and the other entries placed where the pictures' colours lie thickest,
// so smooth gradients keep their steps small without dithering.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "canvas.h"

namespace palettefit {

// One picture's share: its pixels, less its key pixels when it has a key.
struct Source {
  const art::Image* image;
  bool keyed;
  art::Rgb key;
};

// The fitted palette; the same pictures always give the same palette.
std::array<art::Rgb, 256> Fit(const std::vector<Source>& sources);

// The palette as the rows of src/platform/pixels/palette_table.inc.
std::string TableText(const std::array<art::Rgb, 256>& palette);

}  // namespace palettefit
