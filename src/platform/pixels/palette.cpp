#include "platform/pixels/palette.h"

#include <atomic>

namespace pal {

const std::array<Rgb, 256>& Palette() {
  static const std::array<Rgb, 256> p{{
#include "platform/pixels/palette_table.inc"
  }};
  return p;
}

uint8_t NearestIndex(Rgb c) {
  // Loading a picture asks for every pixel, and pictures hold few distinct colours: the
  // answers are kept in a table at a hash of the colour. An entry holds a valid bit, its
  // colour and the index in one word, so a clash only costs a search and threads need no lock.
  static std::array<std::atomic<uint64_t>, 1 << 16> memo{};
  const uint32_t keyv = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
  const uint64_t tag = uint64_t{1} << 24 | keyv;
  std::atomic<uint64_t>& slot = memo[(keyv * 2654435761u) >> 16];
  if (const uint64_t e = slot.load(std::memory_order_relaxed); e >> 8 == tag) return static_cast<uint8_t>(e);
  const auto& p = Palette();
  int best = 0;
  int bestD = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    int dr = int{c.r} - p[i].r, dg = int{c.g} - p[i].g, db = int{c.b} - p[i].b;
    int d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  slot.store(tag << 8 | static_cast<uint64_t>(best), std::memory_order_relaxed);
  return static_cast<uint8_t>(best);
}

uint32_t RawValue(Rgb c, int bpp) {
  switch (bpp) {
    case 8: return NearestIndex(c);
    case 16: return (uint32_t{c.r} >> 3) << 11 | (uint32_t{c.g} >> 2) << 5 | (uint32_t{c.b} >> 3);
    default: return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
  }
}

Rgb FromRaw(uint32_t raw, int bpp) {
  switch (bpp) {
    case 8: return Palette()[raw & 0xFF];
    case 16: {
      uint32_t r = (raw >> 11) & 31, g = (raw >> 5) & 63, b = raw & 31;
      return Rgb{static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
                 static_cast<uint8_t>((b << 3) | (b >> 2))};
    }
    default: return Rgb{static_cast<uint8_t>(raw >> 16), static_cast<uint8_t>(raw >> 8), static_cast<uint8_t>(raw)};
  }
}

}  // namespace pal
