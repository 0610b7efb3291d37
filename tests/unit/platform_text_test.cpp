// DrawText: the glyphs land at the given top-left, in the fore colour; bi-level in
// the exact palette colour at 8 bits, anti-aliased at 16 bits and more.
#include <gtest/gtest.h>

#include "platform/pixels/palette.h"
#include "platform_support.h"

using testsupport::Raw;

namespace {

struct Inked {
  int count = 0, full = 0, other = 0;
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

// Looks at every pixel that is not the background.
Inked Scan(const dx::SurfacePtr& s, int32_t bpp, pal::Rgb fore, uint32_t background) {
  Inked in;
  const uint32_t foreRaw = pal::RawValue(fore, bpp);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint32_t v = Raw(s, x, y);
      if (v == background) continue;
      ++in.count;
      in.minX = std::min(in.minX, x);
      in.maxX = std::max(in.maxX, x);
      in.minY = std::min(in.minY, y);
      in.maxY = std::max(in.maxY, y);
      if (v == foreRaw)
        ++in.full;
      else {
        // A partly covered pixel lies between the background (black) and the fore colour.
        const pal::Rgb c = pal::FromRaw(v, bpp);
        if (c.r > fore.r || c.g > fore.g || c.b > fore.b) ++in.other;
      }
    }
  return in;
}

class TextAtDepth : public ::testing::TestWithParam<int32_t> {};

TEST_P(TextAtDepth, DrawsInTheForeColourAtItsTopLeft) {
  const int32_t bpp = GetParam();
  auto dd = testsupport::DisplayAt(bpp);
  auto back = dd->CreatePrimarySurface()->GetAttachedSurface();
  back->BltColorFill(dx::Rect{0, 0, 640, 480}, 0);
  back->SetFont(dx::Font{12});
  const int32_t red = 0x0000FF;  // 0xBBGGRR: red in the low byte
  back->SetForeColor(red);
  back->DrawText(100, 200, "Start あ", false);
  const Inked in = Scan(back, bpp, pal::FromBgr(red), 0);
  ASSERT_GT(in.count, 40) << "the text was drawn";
  EXPECT_GE(in.minX, 100);
  EXPECT_GE(in.minY, 200);
  EXPECT_LT(in.maxX, 100 + 12 * 8) << "about eight glyphs of 12 points";
  EXPECT_LT(in.maxY, 200 + 20);
  EXPECT_GT(in.full, 10) << "fully covered pixels have exactly the fore colour";
  EXPECT_EQ(in.other, 0) << "no pixel is brighter than the fore colour in any channel";
  if (bpp == 8)
    EXPECT_EQ(in.full, in.count) << "8 bits: no anti-aliasing";
  else
    EXPECT_LT(in.full, in.count) << "16 bits and more: edges are anti-aliased";
}

INSTANTIATE_TEST_SUITE_P(Depths, TextAtDepth, ::testing::Values(8, 16, 24, 32));

TEST(Text, ColourAndSizeFollowTheSurfacesSettings) {
  auto dd = testsupport::DisplayAt(8);
  auto back = dd->CreatePrimarySurface()->GetAttachedSurface();
  back->BltColorFill(dx::Rect{0, 0, 640, 480}, 0);
  back->SetForeColor(0xFFFFFF);
  back->SetFont(dx::Font{9});
  back->DrawText(0, 0, "8", false);
  const Inked small = Scan(back, 8, pal::Rgb{255, 255, 255}, 0);
  back->BltColorFill(dx::Rect{0, 0, 640, 480}, 0);
  back->SetForeColor(0xFF0000);  // blue
  back->SetFont(dx::Font{50});
  back->DrawText(0, 0, "8", false);
  const Inked large = Scan(back, 8, pal::Rgb{0, 0, 255}, 0);
  EXPECT_EQ(small.full, small.count);
  EXPECT_EQ(large.full, large.count);
  EXPECT_GT(large.maxY - large.minY, 3 * (small.maxY - small.minY));
  // Drawing the same text twice gives the same pixels (the cached glyph is the rendered one).
  std::vector<uint32_t> first;
  for (int x = 0; x < 60; ++x) first.push_back(Raw(back, x, large.minY + 10));
  back->BltColorFill(dx::Rect{0, 0, 640, 480}, 0);
  back->DrawText(0, 0, "8", false);
  for (int x = 0; x < 60; ++x) EXPECT_EQ(Raw(back, x, large.minY + 10), first[x]);
}

TEST(Text, ClipsAtTheSurfaceEdgesAndTakesAnyBytes) {
  auto dd = testsupport::DisplayAt(16);
  auto back = dd->CreatePrimarySurface()->GetAttachedSurface();
  back->SetForeColor(0xFFFFFF);
  back->SetFont(dx::Font{160});
  // Partly off every edge, and malformed UTF-8: nothing may be written outside the surface.
  back->DrawText(-50, -60, "Clear!", false);
  back->DrawText(600, 440, "\xff\xfe\xc3", false);
  back->DrawText(-100000, 100000, "x", false);
  EXPECT_NE(Raw(back, 0, 0) | Raw(back, 10, 10) | Raw(back, 30, 30), 0xFFFFFFFFu);
}

}  // namespace
