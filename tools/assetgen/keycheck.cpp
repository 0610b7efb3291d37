/*
 * Compares a picture's pixels with its key in raw form at both depths and returns a message for
 * the first clash, or an empty string.
 */
#include "keycheck.h"

#include <cstdio>

namespace keycheck {

std::string Check(const art::Image& im, KeyCorner corner, Keying keying) {
  char why[160];
  // Must come first: the corner lookup below needs at least one pixel.
  if (im.w == 0 || im.h == 0) return "empty picture";
  if (keying == Keying::Opaque) return "";
  const art::Rgb key = corner == KeyCorner::TopLeft ? im.at(0, 0) : im.at(im.w - 1, im.h - 1);
  const uint32_t key8 = keying == Keying::Zero ? 0 : pal::RawValue(key, 8);
  const uint32_t key16 = keying == Keying::Zero ? 0 : pal::RawValue(key, 16);
  int shown = 0;
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) {
      const art::Rgb c = im.at(x, y);
      // Only the exact key colour is skipped; under Zero every pixel is tested.
      if (keying == Keying::Corner && c == key) continue;  // background
      ++shown;
      // Distinct colours can share a raw value, so either depth matching is a fault.
      if (pal::RawValue(c, 8) == key8 || pal::RawValue(c, 16) == key16) {
        std::snprintf(why, sizeof why, "pixel (%d, %d) = #%02X%02X%02X falls on the key (8-bit %u, 16-bit %u)", x, y,
                      c.r, c.g, c.b, key8, key16);
        return why;
      }
    }
  if (shown == 0) return "nothing but background";
  return "";
}

}  // namespace keycheck
