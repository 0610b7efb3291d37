#include "platform/palette.h"

#include <atomic>

namespace pal {

namespace {
constexpr uint8_t kCubeLevels[6] = {0, 51, 102, 153, 204, 255};

std::array<Rgb, 256> MakePalette() {
  std::array<Rgb, 256> p{};
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) p[36 * r + 6 * g + b] = Rgb{kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]};
  // 40 greys: eight between each pair of neighbouring cube levels (51 / 9 apart, rounded).
  int i = 216;
  for (int step = 0; step < 5; ++step)
    for (int k = 1; k <= 8; ++k) {
      uint8_t v = static_cast<uint8_t>(kCubeLevels[step] + (51 * k + 4) / 9);
      p[i++] = Rgb{v, v, v};
    }
  return p;
}
}  // namespace

const std::array<Rgb, 256>& Palette() {
  static const std::array<Rgb, 256> p = MakePalette();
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
