// Lines, boxes and circles: the pixels they cover, in the fore colour, clipped to the surface.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "platform_support.h"

using testsupport::Raw;

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Collects every pixel that is not 0. This works because a new back surface is all 0 and the fore
// colour is not.
Pixels Inked(const dx::SurfacePtr& s) {
  Pixels p;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (Raw(s, x, y) != 0) p.insert({x, y});
  return p;
}

class Draw : public ::testing::Test {
 protected:
  void SetUp() override {
    dd_ = testsupport::DisplayAt(32);
    back_ = dd_->CreatePrimarySurface()->GetAttachedSurface();
    back_->SetForeColor(0x0000FF);  // red
  }
  std::shared_ptr<dx::DirectDraw> dd_;
  dx::SurfacePtr back_;
};

TEST_F(Draw, BoxIsTheOutlineWithoutItsRightAndBottomEnds) {
  back_->DrawBox(5, 450, 244, 460);  // the combo bar's frame
  Pixels want;
  // The corners are inserted twice, which the set ignores.
  for (int x = 5; x <= 243; ++x) want.insert({x, 450}), want.insert({x, 459});
  for (int y = 450; y <= 459; ++y) want.insert({5, y}), want.insert({243, y});
  EXPECT_EQ(Inked(back_), want);
  EXPECT_EQ(Raw(back_, 5, 450), 0xFF0000u) << "0xBBGGRR red is raw 0xFF0000 at 32 bits";
}

TEST_F(Draw, LineLeavesOutItsEndPoint) {
  back_->DrawLine(100, 451, 100, 460);  // a gauge marker
  Pixels want;
  for (int y = 451; y <= 459; ++y) want.insert({100, y});
  EXPECT_EQ(Inked(back_), want);
  // Inked reads the whole surface, so the first line has to be cleared away.
  back_->BltColorFill(dx::Rect{0, 0, 640, 480}, 0);
  back_->DrawLine(0, 0, 4, 4);
  // Drawn from right to left, the line still leaves out its end, x 10, and not its start.
  back_->DrawLine(15, 20, 10, 20);
  EXPECT_EQ(Inked(back_), (Pixels{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {15, 20}, {14, 20}, {13, 20}, {12, 20}, {11, 20}}));
}

TEST_F(Draw, CircleOutlineLiesOnItsRadius) {
  back_->DrawCircle(320, 240, 31);
  const Pixels p = Inked(back_);
  // Without a least count, a few stray pixels at the right distance would pass the loop below.
  ASSERT_GT(p.size(), 150u);
  for (auto [x, y] : p) EXPECT_NEAR(std::hypot(x - 320, y - 240), 31.0, 0.75) << x << "," << y;
  EXPECT_TRUE(p.count({351, 240}) && p.count({289, 240}) && p.count({320, 209}) && p.count({320, 271}));
}

TEST_F(Draw, ShapesPartlyOffTheSurfaceAreClipped) {
  back_->DrawBox(-10, -10, 10, 10);
  back_->DrawLine(630, 470, 700, 540);
  back_->DrawCircle(639, 0, 20);
  // The line's length, 4294967294, does not fit in 32 signed bits, so it must be clipped without
  // overflowing.
  back_->DrawLine(-2147483647, 5, 2147483647, 5);
  back_->DrawCircle(0, 0, 2147483647);
  const Pixels p = Inked(back_);
  EXPECT_TRUE(p.count({9, 0}) && p.count({0, 9}));
  // The line falls one row per column, so from (630, 470) it leaves through the last pixel, (639,
  // 479).
  EXPECT_TRUE(p.count({639, 479}));
  EXPECT_TRUE(p.count({619, 0}));
}

}  // namespace
