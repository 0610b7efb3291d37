// The star field of the title and the options: new stars take the lowest free
// slot and none is added to a full table; a star is still moved and drawn at
// y 480 and retires at 481.
#include <gtest/gtest.h>

#include "screens/starfield.h"
#include "shell/assets.h"
#include "shell_frame_backend.h"
#include "stage/stage_state.h"

namespace {

// Only the slots are checked: no star picture, so that none another test left is drawn.
void FillStars(int32_t y) {
  assets.SurfStar = {};
  for (auto& s : stage.stars) s = PlayerShot{0, y, 0, 0, 0, 0, 0, 0, True16};
  stage.starKind.fill(0);
}

TEST(Starfield, ScatterTakesOnlyFreeSlotsLowestFirst) {
  shelltest::ScreenDisplay(8);
  FillStars(-1000);
  Starfield::Scatter();
  for (const auto& s : stage.stars) EXPECT_EQ(s.y, -1000) << "a full table takes no star";

  for (int slot = 0; slot < 40; ++slot) stage.stars[slot].active = False16;
  Starfield::Scatter();  // 31 stars into the 40 free slots: 0 to 30
  for (int slot = 0; slot < 40; ++slot) {
    const PlayerShot& s = stage.stars[slot];
    EXPECT_EQ(s.active != 0, slot < 31) << slot;
    if (!s.active) continue;
    EXPECT_GE(s.y, 0) << slot;
    EXPECT_LT(s.y, 480) << slot;
    EXPECT_GE(s.x, 0) << slot;
    EXPECT_LT(s.x, 640) << slot;
    EXPECT_GE(stage.starKind[slot], 0) << slot;
    EXPECT_LE(stage.starKind[slot], 2) << slot;
  }
}

TEST(Starfield, AStarAt480IsStillThereAndRetiresAt481) {
  shelltest::ScreenDisplay(8);
  FillStars(-1000);
  stage.stars[0].y = 479;
  Starfield::Animate();
  EXPECT_TRUE(stage.stars[0].active);
  EXPECT_EQ(stage.stars[0].y, 480);
  EXPECT_EQ(stage.stars[1].y, -999);
  Starfield::Animate();
  // Retired; a new star may have taken the slot, but only above the top edge.
  EXPECT_TRUE(!stage.stars[0].active || stage.stars[0].y <= 1);
}

}  // namespace
