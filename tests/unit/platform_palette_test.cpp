// The 8-bit mapping: each colour to its nearest palette entry (squared RGB distance,
// ties to the lower index), the same whether it is asked for the first time or again.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/pixels/palette.h"

namespace {

uint8_t SearchedIndex(pal::Rgb c) {
  const auto& p = pal::Palette();
  int best = 0, bestD = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const int dr = c.r - p[i].r, dg = c.g - p[i].g, db = c.b - p[i].b;
    if (const int d = dr * dr + dg * dg + db * db; d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

TEST(Palette, NearestIndexIsTheWholeSearchFirstTimeAndAgain) {
  // Far more colours than the answers kept, so that many share a place there: every
  // palette colour, every grey, and pseudo-random colours, asked in two rounds.
  std::vector<pal::Rgb> colours(pal::Palette().begin(), pal::Palette().end());
  for (int v = 0; v < 256; ++v) colours.push_back({uint8_t(v), uint8_t(v), uint8_t(v)});
  uint32_t x = 12345;
  for (int i = 0; i < 150000; ++i) {
    x = x * 1664525u + 1013904223u;
    colours.push_back({uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8)});
  }
  for (int round = 0; round < 2; ++round) {
    int wrong = 0;
    for (const pal::Rgb& c : colours)
      if (pal::NearestIndex(c) != SearchedIndex(c) && ++wrong <= 5)
        ADD_FAILURE() << "round " << round << ": " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_EQ(wrong, 0) << "round " << round;
  }
}

}  // namespace
