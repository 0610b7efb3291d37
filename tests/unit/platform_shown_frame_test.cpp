// The frame the headless backend shows (shots and pixel probes) is the one last
// presented, whatever happens to the surface it came from afterwards: drawing on
// the back buffer, drawing on the primary itself, freeing both, or the start-up
// log drawing on and clearing its own canvas.
#include <gtest/gtest.h>

#include "platform/null_backend.h"
#include "platform/pixels/palette.h"
#include "platform/platform.h"
#include "platform/text/text.h"
#include "platform_support.h"

namespace {

uint32_t Rgb(const pal::Rgb& c) { return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b; }

class ShownFrame : public ::testing::TestWithParam<int32_t> {};

TEST_P(ShownFrame, IsTheOneLastPresented) {
  const int32_t bpp = GetParam();
  auto dd = testsupport::DisplayAt(bpp);
  plat::HeadlessBackend& backend = plat::UseHeadlessBackend();
  backend.Reset();
  const pal::Rgb red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0};
  const dx::Rect whole{0, 0, 640, 480};
  auto primary = dd->CreatePrimarySurface();
  auto back = primary->GetAttachedSurface();

  back->BltColorFill(whole, pal::RawValue(red, bpp));
  primary->Flip(nullptr, dx::DDFLIP_NOVSYNC);
  EXPECT_EQ(backend.ShownRgb(5, 5), Rgb(red));
  back->BltColorFill(whole, pal::RawValue(blue, bpp));
  EXPECT_EQ(backend.ShownRgb(5, 5), Rgb(red)) << "the back buffer is not shown before its flip";
  primary->Flip(nullptr, dx::DDFLIP_NOVSYNC);
  EXPECT_EQ(backend.ShownRgb(639, 479), Rgb(blue));
  back->BltColorFill(whole, pal::RawValue(red, bpp));  // the frame before last, drawn over
  EXPECT_EQ(backend.ShownRgb(5, 5), Rgb(blue));
  primary->BltColorFill(dx::Rect{0, 0, 10, 10}, pal::RawValue(green, bpp));
  EXPECT_EQ(backend.ShownRgb(5, 5), Rgb(blue)) << "drawing on the primary changes nothing shown until a flip";
  primary->Flip(nullptr, dx::DDFLIP_NOVSYNC);
  EXPECT_EQ(backend.ShownRgb(5, 5), Rgb(red));
  back.reset();
  primary.reset();
  EXPECT_EQ(backend.ShownRgb(5, 5), Rgb(red)) << "kept when its surfaces are freed";
  EXPECT_EQ(backend.ShownRgb(639, 479), Rgb(red));
}

// Only the installed backend hears that a surface goes: one that steps aside for another
// (as the tests' recording backends do) keeps its frame first.
TEST_P(ShownFrame, OutlivesItsSurfaceWhileAnotherBackendIsInstalled) {
  const int32_t bpp = GetParam();
  auto dd = testsupport::DisplayAt(bpp);
  plat::HeadlessBackend& backend = plat::UseHeadlessBackend();
  backend.Reset();
  const pal::Rgb blue{0, 0, 255}, green{0, 255, 0};
  auto primary = dd->CreatePrimarySurface();
  auto back = primary->GetAttachedSurface();
  back->BltColorFill(dx::Rect{0, 0, 640, 480}, pal::RawValue(blue, bpp));
  primary->Flip(nullptr, dx::DDFLIP_NOVSYNC);
  {
    plat::NullBackend other;
    plat::InstallBackend(&other);
    primary->BltColorFill(dx::Rect{0, 0, 640, 480}, pal::RawValue(green, bpp));
    back.reset();
    primary.reset();
    plat::InstallBackend(&backend);
  }
  EXPECT_EQ(backend.ShownRgb(5, 5), Rgb(blue));
  EXPECT_EQ(backend.ShownRgb(639, 479), Rgb(blue));
}

TEST_P(ShownFrame, TheStartupLogStaysAsPrintedUntilTheNextPresent) {
  if (!plat::text::Available()) GTEST_SKIP() << "no window font";
  const int32_t bpp = GetParam();
  auto dd = testsupport::DisplayAt(bpp);
  plat::HeadlessBackend& backend = plat::UseHeadlessBackend();
  backend.Reset();
  plat::ClearLog();
  plat::SetLogColor(0xFFFFFF);
  plat::SetXY(0, 0);
  plat::PrintLine("Varnel");
  std::vector<std::pair<int32_t, int32_t>> inked;
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < 80; ++x)
      if (backend.ShownRgb(x, y) != 0) inked.emplace_back(x, y);
  ASSERT_FALSE(inked.empty());
  plat::ClearLog();
  for (auto [x, y] : inked) ASSERT_NE(backend.ShownRgb(x, y), 0u) << "cleared but not presented: " << x << "," << y;
  plat::PrintLine(" ");  // presents the cleared canvas
  for (auto [x, y] : inked) ASSERT_EQ(backend.ShownRgb(x, y), 0u) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Depths, ShownFrame, ::testing::Values(8, 16, 32));

}  // namespace
