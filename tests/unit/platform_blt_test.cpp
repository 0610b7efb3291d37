// BltFast: what it refuses (a result code, nothing drawn, nothing raised) and the
// colour key, which compares raw pixel values of the display format.
#include <gtest/gtest.h>

#include "platform/pixels/palette.h"
#include "platform_support.h"

using testsupport::Raw;

namespace {

// Surfaces are filled with this first, so a pixel that still holds it was not drawn.
constexpr uint32_t kFill = 0x23;  // a raw value no test picture has at any depth

// One call that BltFast must refuse: x and y are the place on the destination, rect the part of
// the source to copy. The right and bottom of a rect lie outside it, so {0, 0, 20, 10} is the
// whole 20 x 10 source.
struct Refusal {
  const char* what;
  int32_t x, y;
  dx::Rect rect;
  int32_t expected;
  friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }
};

class BltRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(BltRefusal, DrawsNothingAndReturnsTheCode) {
  auto dd = testsupport::DisplayAt(16);
  auto dest = dd->CreatePrimarySurface()->GetAttachedSurface();
  // White is raw 0xFFFF at 16 bits, so a copied pixel would differ from the fill.
  auto src = testsupport::SurfaceOf(*dd, 20, 10, std::vector<uint32_t>(200, 0xFFFFFF));
  dest->BltColorFill(dx::Rect{0, 0, 640, 480}, kFill);
  const Refusal& r = GetParam();
  EXPECT_EQ(dest->BltFast(r.x, r.y, src, r.rect, 0), r.expected) << r.what;
  // Sampling every 7th row and 3rd column is enough to catch a 20 x 10 block, even a clipped one:
  // drawn at y 471 it would cover rows 471 to 479, and row 476 is sampled.
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 3) ASSERT_EQ(Raw(dest, x, y), kFill) << r.what << " drew at " << x << "," << y;
}

// A bad source rectangle gives DDERR_INVALIDRECT, a destination that leaves the 640 x 480 surface
// DDERR_INVALIDPARAMS. The edge cases miss by one pixel: 621 + 20 = 641 and 471 + 10 = 481. In the
// last case x + 20 does not fit in 32 signed bits, so a check that adds without care could wrap
// round and let it pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, BltRefusal,
    ::testing::Values(Refusal{"empty width", 10, 10, {5, 0, 5, 10}, dx::DDERR_INVALIDRECT},
                      Refusal{"empty height", 10, 10, {0, 4, 20, 4}, dx::DDERR_INVALIDRECT},
                      Refusal{"reversed", 10, 10, {15, 0, 5, 10}, dx::DDERR_INVALIDRECT},
                      Refusal{"left outside source", 10, 10, {-1, 0, 5, 10}, dx::DDERR_INVALIDRECT},
                      Refusal{"right outside source", 10, 10, {0, 0, 21, 10}, dx::DDERR_INVALIDRECT},
                      Refusal{"bottom outside source", 10, 10, {0, 0, 20, 11}, dx::DDERR_INVALIDRECT},
                      Refusal{"star at y 480", 100, 480, {0, 0, 1, 1}, dx::DDERR_INVALIDPARAMS},
                      Refusal{"off the right edge", 621, 0, {0, 0, 20, 10}, dx::DDERR_INVALIDPARAMS},
                      Refusal{"off the bottom edge", 0, 471, {0, 0, 20, 10}, dx::DDERR_INVALIDPARAMS},
                      Refusal{"negative x", -1, 0, {0, 0, 20, 10}, dx::DDERR_INVALIDPARAMS},
                      Refusal{"negative y", 0, -1, {0, 0, 20, 10}, dx::DDERR_INVALIDPARAMS},
                      Refusal{"far outside", 2147483647, 2147483647, {0, 0, 20, 10}, dx::DDERR_INVALIDPARAMS}));

// The position and the rectangle are good here, so the code can only come from the null source.
TEST(BltFast, NullSourceIsRefusedWithNoSource) {
  auto dd = testsupport::DisplayAt(8);
  auto dest = dd->CreatePrimarySurface()->GetAttachedSurface();
  EXPECT_EQ(dest->BltFast(0, 0, nullptr, dx::Rect{0, 0, 1, 1}, 1), dx::DDERR_NOSOURCE);
}

// The counterpart of the edge refusals: 620 + 20 = 640 and 470 + 10 = 480 touch the edges without
// crossing them.
TEST(BltFast, ExactFitAtTheCornerIsCopied) {
  auto dd = testsupport::DisplayAt(32);
  auto dest = dd->CreatePrimarySurface()->GetAttachedSurface();
  auto src = testsupport::SurfaceOf(*dd, 20, 10, std::vector<uint32_t>(200, 0x00FF00));
  EXPECT_EQ(dest->BltFast(620, 470, src, dx::Rect{0, 0, 20, 10}, 0), dx::DD_OK);
  EXPECT_EQ(Raw(dest, 639, 479), 0x00FF00u);
  // One column left of the copy is still 0, so the block starts at exactly x 620.
  EXPECT_EQ(Raw(dest, 619, 479), 0u);
}

// A 3 x 1 picture: key colour, a colour near the key, a far colour.
struct KeyCase {
  int32_t bpp;
  // Colours as 0xRRGGBB, before the surface turns them into raw values of the depth.
  uint32_t key, near, far;
  bool nearIsHidden;  // the near colour collapses onto the key at this depth
  friend void PrintTo(const KeyCase& k, std::ostream* os) { *os << k.bpp << " bits, key " << std::hex << k.key; }
};

class ColourKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ColourKey, KeyedCopySkipsExactlyTheKeyRawValue) {
  const KeyCase& k = GetParam();
  auto dd = testsupport::DisplayAt(k.bpp);
  auto dest = dd->CreatePrimarySurface()->GetAttachedSurface();
  auto src = testsupport::SurfaceOf(*dd, 3, 1, {k.key, k.near, k.far});
  // The key is read back from the surface, not worked out here, so the same test serves palette
  // indices at 8 bits and packed colours at the other depths.
  const uint32_t keyRaw = Raw(src, 0, 0);
  // Low and high are the same value, so the key is one raw value and not a range.
  src->SetColorKey(dx::DDCKEY_SRCBLT, dx::ColorKey{keyRaw, keyRaw});
  dest->BltColorFill(dx::Rect{0, 0, 640, 480}, kFill);
  ASSERT_EQ(dest->BltFast(10, 10, src, dx::Rect{0, 0, 3, 1}, dx::DDBLTFAST_SRCCOLORKEY), dx::DD_OK);
  EXPECT_EQ(Raw(dest, 10, 10), kFill) << "the key pixel itself is skipped";
  if (k.nearIsHidden)
    EXPECT_EQ(Raw(dest, 11, 10), kFill) << "a near colour shares the key's raw value";
  else
    EXPECT_EQ(Raw(dest, 11, 10), Raw(src, 1, 0)) << "a near colour is its own raw value";
  // The far colour must arrive, or a copy that draws nothing would pass the hidden cases.
  EXPECT_EQ(Raw(dest, 12, 10), Raw(src, 2, 0));
  // Flag 0 copies every pixel, the key's included.
  ASSERT_EQ(dest->BltFast(10, 20, src, dx::Rect{0, 0, 3, 1}, dx::DDBLTFAST_NOCOLORKEY), dx::DD_OK);
  // Row 20 was still plain fill, so the key's value there can only come from this second copy.
  EXPECT_EQ(Raw(dest, 10, 20), keyRaw);
}

// At 16 bits red and blue keep their top 5 bits and green its top 6. 0x030303 gives 3 >> 3 = 0 and
// 3 >> 2 = 0, the same raw value as black, and 0xFC02FC gives 31, 0, 31, the same as 0xFF00FF. At
// 24 and 32 bits nothing is dropped, so a difference of 1 already makes another raw value.
INSTANTIATE_TEST_SUITE_P(Depths, ColourKey,
                         ::testing::Values(KeyCase{8, 0x000000, 0x020101, 0xFFFFFF, true},
                                           KeyCase{16, 0x000000, 0x030303, 0xFFFFFF, true},
                                           KeyCase{24, 0x000000, 0x010101, 0xFFFFFF, false},
                                           KeyCase{32, 0x000000, 0x010101, 0xFFFFFF, false},
                                           KeyCase{8, 0xFF00FF, 0xF905F9, 0x00FF00, true},
                                           KeyCase{16, 0xFF00FF, 0xFC02FC, 0x00FF00, true},
                                           KeyCase{32, 0xFF00FF, 0xFE00FF, 0x00FF00, false}));

TEST(ColourKey, SurfacesKeepTheirOwnKeysAtEightBits) {
  // All 8-bit surfaces share one palette: keying one must not change another.
  auto dd = testsupport::DisplayAt(8);
  auto dest = dd->CreatePrimarySurface()->GetAttachedSurface();
  // The two pictures hold the same colours in opposite order, so the key of one is an ordinary
  // colour in the other.
  auto a = testsupport::SurfaceOf(*dd, 2, 1, {0x000000, 0xFFFFFF}, "a");
  auto b = testsupport::SurfaceOf(*dd, 2, 1, {0xFFFFFF, 0x000000}, "b");
  a->SetColorKey(dx::DDCKEY_SRCBLT, dx::ColorKey{Raw(a, 0, 0), Raw(a, 0, 0)});
  b->SetColorKey(dx::DDCKEY_SRCBLT, dx::ColorKey{Raw(b, 0, 0), Raw(b, 0, 0)});
  dest->BltColorFill(dx::Rect{0, 0, 640, 480}, 100);
  dest->BltFast(0, 0, a, dx::Rect{0, 0, 2, 1}, 1);
  dest->BltFast(0, 1, b, dx::Rect{0, 0, 2, 1}, 1);
  EXPECT_EQ(Raw(dest, 0, 0), 100u);
  EXPECT_EQ(Raw(dest, 1, 0), pal::NearestIndex({255, 255, 255}));
  EXPECT_EQ(Raw(dest, 0, 1), 100u);
  // Black has index 0 and is the key of a, yet it is copied from b, whose key is white.
  EXPECT_EQ(Raw(dest, 1, 1), 0u);
}

TEST(SurfaceFromFile, EightBitsMapsEveryPixelToItsNearestPaletteEntry) {
  auto dd = testsupport::DisplayAt(8);
  const std::vector<uint32_t> colours = {0x000000, 0xFFFFFF, 0x7F7F7F, 0x19334C,
                                         0xC83214, 0x0A0A0A, 0x336699, 0xFE0101};
  auto s = testsupport::SurfaceOf(*dd, 8, 1, colours);
  for (int x = 0; x < 8; ++x) {
    const uint32_t c = colours[x];
    // The colour is split into its bytes, 0x19334C into 25, 51 and 76, and the surface must hold
    // the index that NearestIndex picks for them.
    EXPECT_EQ(Raw(s, x, 0), pal::NearestIndex({uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)})) << std::hex << c;
  }
}

// A path that does not exist and a file that does not start with a bitmap's "BM" raise the same
// error type, so a caller needs one handler for both.
TEST(SurfaceFromFile, MissingOrUnreadableFileRaises) {
  auto dd = testsupport::DisplayAt(16);
  EXPECT_THROW(dd->CreateSurfaceFromFile("/nonexistent/varnel/none.bmp", 4, 4), dx::DxError);
  auto dir = testsupport::TempDir("badbmp");
  FILE* f = std::fopen((dir / "bad.bmp").c_str(), "wb");
  std::fputs("not a bitmap", f);
  std::fclose(f);
  EXPECT_THROW(dd->CreateSurfaceFromFile((dir / "bad.bmp").string(), 4, 4), dx::DxError);
}

TEST(SurfaceFromFile, TakesTheRequestedSizeWhateverTheBitmapsSize) {
  auto dd = testsupport::DisplayAt(32);
  auto s = testsupport::SurfaceOf(*dd, 2, 2, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000});
  // Written 2 x 2, asked 2 x 2; now ask a larger surface of the same file.
  auto dir = testsupport::TempDir("size");
  testsupport::WriteBmp(dir / "p.bmp", 2, 2, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000});
  auto big = dd->CreateSurfaceFromFile((dir / "p.bmp").string(), 5, 3);
  EXPECT_EQ(big->Width(), 5);
  EXPECT_EQ(big->Height(), 3);
  EXPECT_EQ(Raw(big, 1, 1), 0xFF0000u);
  // The 2 x 2 picture is not stretched over the 5 x 3 surface: (1, 1) is its last red pixel, and
  // the part beyond it stays 0.
  EXPECT_EQ(Raw(big, 4, 2), 0u);
}

TEST(DisplayMode, OnlyTheFourDepthsAt640By480) {
  plat::UseHeadlessBackend();
  auto dd = plat::CreateDirectDrawObject();
  // The size is right and the depth wrong here; the next check has a good depth and a wrong size,
  // so each refusal has one cause.
  for (int bpp : {0, 1, 4, 12, 15, 64}) EXPECT_THROW(dd->SetDisplayMode(640, 480, bpp, 0, 0), dx::DxError) << bpp;
  EXPECT_THROW(dd->SetDisplayMode(800, 600, 16, 0, 0), dx::DxError);
  // The same object takes all four depths in turn, after the refusals, so a refused mode does not
  // spoil it.
  for (int bpp : {8, 16, 24, 32}) {
    EXPECT_NO_THROW(dd->SetDisplayMode(640, 480, bpp, 0, 0));
    EXPECT_EQ(dd->BitsPerPixel(), bpp);
  }
}

TEST(Lock, PixelsReadOnlyWhileLockedAndInside) {
  auto dd = testsupport::DisplayAt(16);
  auto s = testsupport::SurfaceOf(*dd, 2, 2, {0xFFFFFF, 0, 0, 0});
  EXPECT_THROW(s->GetLockedPixel(0, 0), dx::DxError);
  s->Lock();
  // White sets all 5 + 6 + 5 bits at 16 bits a pixel.
  EXPECT_EQ(s->GetLockedPixel(0, 0), 0xFFFFu);
  // The surface is locked by now, so these two raise for the position alone: x 2 is the first
  // column past a width of 2.
  EXPECT_THROW(s->GetLockedPixel(2, 0), dx::DxError);
  EXPECT_THROW(s->GetLockedPixel(0, -1), dx::DxError);
  s->Unlock();
}

}  // namespace
