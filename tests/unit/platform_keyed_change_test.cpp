// A picture used for keyed copies and then changed (filled, drawn on, copied onto,
// given a new key, flipped) shows the change in its next keyed copy: nothing of what
// a keyed copy remembers about the picture outlives a change of its pixels or key.
#include <gtest/gtest.h>

#include <functional>

#include "platform_support.h"

using testsupport::Raw;

namespace {

constexpr uint32_t kFill = 0x23;
constexpr int32_t kW = 24, kH = 6;

struct Change {
  const char* what;
  std::function<void(dx::DirectDraw&, const dx::SurfacePtr&)> apply;
};

// Every destination pixel is the source's where that is not the key, the fill elsewhere.
void ExpectKeyedCopyOf(const dx::SurfacePtr& src, uint32_t key, int bpp, const char* what) {
  auto dest = testsupport::DisplayAt(bpp)->CreatePrimarySurface()->GetAttachedSurface();
  dest->BltColorFill(dx::Rect{0, 0, 640, 480}, kFill);
  ASSERT_EQ(dest->BltFast(10, 20, src, dx::Rect{0, 0, kW, kH}, dx::DDBLTFAST_SRCCOLORKEY), dx::DD_OK);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const uint32_t s = Raw(src, x, y);
      ASSERT_EQ(Raw(dest, 10 + x, 20 + y), s == key ? kFill : s) << bpp << " bits, " << what << ": " << x << "," << y;
    }
}

TEST(KeyedCopy, ChangesToThePictureShowInTheNextCopy) {
  const Change changes[] = {
      {"fill at the left edge",
       [](dx::DirectDraw&, const dx::SurfacePtr& s) {
         s->BltColorFill(dx::Rect{0, 1, 3, 4}, 0x1F);
       }},
      {"fill of a whole row",
       [](dx::DirectDraw&, const dx::SurfacePtr& s) {
         s->BltColorFill(dx::Rect{0, 5, kW, 6}, 0x1F);
       }},
      {"line to the right edge",
       [](dx::DirectDraw&, const dx::SurfacePtr& s) {
         s->SetForeColor(0xFFFFFF);
         s->DrawLine(12, 0, kW, 0);
       }},
      {"picture copied onto it",
       [](dx::DirectDraw& dd, const dx::SurfacePtr& s) {
         auto white = testsupport::SurfaceOf(dd, 4, 2, std::vector<uint32_t>(8, 0xFFFFFF), "white");
         s->BltFast(kW - 4, 2, white, dx::Rect{0, 0, 4, 2}, 0);
       }},
      {"new key",
       [](dx::DirectDraw&, const dx::SurfacePtr& s) {
         const uint32_t centre = Raw(s, kW / 2, kH / 2);
         s->SetColorKey(dx::DDCKEY_SRCBLT, dx::ColorKey{centre, centre});
       }},
  };
  for (int bpp : {8, 16, 24, 32}) {
    for (const Change& c : changes) {
      auto dd = testsupport::DisplayAt(bpp);
      // Black (the key) all round, one red pixel in the middle.
      std::vector<uint32_t> rgb(kW * kH, 0x000000);
      rgb[(kH / 2) * kW + kW / 2] = 0xFF0000;
      auto src = testsupport::SurfaceOf(*dd, kW, kH, rgb);
      src->SetColorKey(dx::DDCKEY_SRCBLT, dx::ColorKey{Raw(src, 0, 0), Raw(src, 0, 0)});
      ExpectKeyedCopyOf(src, Raw(src, 0, 0), bpp, "before the change");
      c.apply(*dd, src);
      const uint32_t key = std::string(c.what) == "new key" ? Raw(src, kW / 2, kH / 2) : Raw(src, 0, 0);
      ExpectKeyedCopyOf(src, key, bpp, c.what);
    }
  }
}

// The primary and its back buffer trade pixels at a flip: a keyed copy from the back
// buffer after a flip shows what the back buffer holds then.
TEST(KeyedCopy, BackBufferKeyedAfterAFlipShowsItsNewPixels) {
  auto dd = testsupport::DisplayAt(16);
  auto primary = dd->CreatePrimarySurface();
  auto back = primary->GetAttachedSurface();
  back->SetColorKey(dx::DDCKEY_SRCBLT, dx::ColorKey{0, 0});
  back->BltColorFill(dx::Rect{0, 0, 640, 480}, 0);
  back->BltColorFill(dx::Rect{kW - 3, 0, kW, 2}, 0xF800);  // red at the right: the primary's after the flip
  primary->Flip(nullptr, 0);
  back->BltColorFill(dx::Rect{0, 0, 640, 480}, 0);
  back->BltColorFill(dx::Rect{0, 0, 5, 5}, 0x07E0);  // green at the left
  auto dest = testsupport::SurfaceOf(*dd, kW, kH, std::vector<uint32_t>(kW * kH, 0x0000FF), "dest");
  const uint32_t blue = Raw(dest, 0, 0);
  auto expect = [&](const char* when, auto shown) {
    dest->BltColorFill(dx::Rect{0, 0, kW, kH}, blue);
    ASSERT_EQ(dest->BltFast(0, 0, back, dx::Rect{0, 0, kW, kH}, dx::DDBLTFAST_SRCCOLORKEY), dx::DD_OK);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) ASSERT_EQ(Raw(dest, x, y), shown(x, y, blue)) << when << ": " << x << "," << y;
  };
  expect("before the flip", [](int32_t x, int32_t y, uint32_t b) { return x < 5 && y < 5 ? 0x07E0u : b; });
  primary->Flip(nullptr, 0);  // nothing drawn since: the back buffer holds the red frame
  expect("after the flip", [](int32_t x, int32_t y, uint32_t b) { return x >= kW - 3 && y < 2 ? 0xF800u : b; });
}

}  // namespace
