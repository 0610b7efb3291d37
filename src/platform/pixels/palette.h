// The program-wide 256-colour palette used at 8 bits per pixel, and the pixel
// formats of the other depths. The palette is chosen for the game's own pictures
// (tools/assetgen derives it from the colours they use and writes it into
// palette_table.inc): index 0 is black, and the colours the game draws text and
// lines in (white, red, blue, yellow) are entries of their own, exactly.
// A colour maps at 8 bits to its exact nearest entry (squared RGB distance,
// ties to the lower index), at 16 bits to RGB565, at 24 and 32 bits to 8-8-8.
#pragma once

#include <array>
#include <cstdint>

namespace pal {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The 256 entries.
const std::array<Rgb, 256>& Palette();
// Exact nearest palette index.
uint8_t NearestIndex(Rgb c);
// The raw pixel value of a colour at a depth (8, 16, 24, 32).
uint32_t RawValue(Rgb c, int bpp);
// The colour a raw pixel value shows at a depth.
Rgb FromRaw(uint32_t raw, int bpp);
// 0xBBGGRR (red in the low byte) as a colour.
inline Rgb FromBgr(int32_t bgr) {
  return Rgb{static_cast<uint8_t>(bgr & 0xFF), static_cast<uint8_t>((bgr >> 8) & 0xFF),
             static_cast<uint8_t>((bgr >> 16) & 0xFF)};
}

}  // namespace pal
