// The ship: movement with its edge rules, the blink, the barrier, the boxes of both ships.
#include <gtest/gtest.h>

#include <vector>

#include "stage/stage_steps.h"
#include "stage_fixture.h"

namespace {

using stagetest::StageTest;

// Checks how the ship moves, shows and takes on its type, one step call at a time. MoveShip is
// judged by the position it leaves in stage, DrawShip by the pictures recorded in back, and
// ApplyShipType by the boxes and shield it sets. Position, invulnerability timer, shield level and
// frame number are the inputs, so a test that draws repeatedly clears the recorded calls in
// between.
class Ship : public StageTest {};

TEST_F(Ship, MovementAtTheEdgesAndWithOppositeControls) {
  struct Case {
    const char* what;
    int32_t speed, x, y;
    bool up, down, left, right;
    int32_t wantX, wantY;
  };
  // A step is twice the speed level, so speed 2 moves 4 pixels. The edge is tested before the
  // step, not after: y 1 may still go up to -3, and y 449 down to 453, while 450 stays. A control
  // blocked by its edge no longer wins over its opposite, which is why up and down together move
  // the ship down at y 0.
  const Case cases[] = {
      {"diagonal", 2, 320, 240, true, false, false, true, 324, 236},
      {"up wins over down", 2, 320, 240, true, true, false, false, 320, 236},
      {"left wins over right", 2, 320, 240, false, false, true, true, 316, 240},
      {"at the top, up and down move down", 2, 320, 0, true, true, false, false, 320, 4},
      {"at the left, left and right move right", 2, -15, 240, false, false, true, true, -11, 240},
      {"passes the top by up to s - 1", 2, 320, 1, true, false, false, false, 320, -3},
      {"then up does nothing", 2, 320, -3, true, false, false, false, 320, -3},
      {"bottom edge", 2, 320, 449, false, true, false, false, 320, 453},
      {"past the bottom", 2, 320, 450, false, true, false, false, 320, 450},
      {"right edge", 2, 619, 240, false, false, false, true, 623, 240},
      {"past the right", 2, 620, 240, false, false, false, true, 620, 240},
      {"left edge", 2, -14, 240, false, false, true, false, -18, 240},
      {"speed 5 steps 10", 5, 320, 240, false, true, true, false, 310, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stage.speedLevel = c.speed;
    stage.playerX = c.x, stage.playerY = c.y;
    StageSteps::ShipControls ctl;
    ctl.up = c.up, ctl.down = c.down, ctl.left = c.left, ctl.right = c.right;
    StageSteps::MoveShip(ctl);
    EXPECT_EQ(stage.playerX, c.wantX);
    EXPECT_EQ(stage.playerY, c.wantY);
  }
}

TEST_F(Ship, BlinksWhileInvulnerable) {
  std::vector<int32_t> shown;
  // Walks the timer down through 0, the state of a ship that can be hit, which must be visible
  // too.
  for (int32_t t = 60; t >= 0; --t) {
    stage.invulnTimer = t;
    back->calls.clear();
    StageSteps::DrawShip();
    if (!back->Of("shipA").empty()) shown.push_back(t);
  }
  std::vector<int32_t> want;
  // The ship shows only when the timer is a multiple of 4: 60, 56 and so on to 0, one frame in
  // four.
  for (int32_t t = 60; t >= 0; t -= 4) want.push_back(t);
  EXPECT_EQ(shown, want);
}

TEST_F(Ship, BarrierPositionsRoundHalvesToEven) {
  struct Case {
    int32_t ship, x, y, wantX, wantY;
  };
  // Ship 0 has its barrier 10.5 pixels to the left, ship 1 has it 1.5 pixels down; the other
  // offsets are whole. Rounding to even makes neighbouring positions share a result: x 100 and 101
  // both give 90. Plain rounding up would give 91 for the second.
  const Case cases[] = {
      {0, 100, 100, 90, 98},    // 89.5 -> 90
      {0, 101, 100, 90, 98},    // 90.5 -> 90
      {0, 102, 101, 92, 99},    // 91.5 -> 92
      {1, 100, 100, 108, 102},  // 101.5 -> 102
      {1, 100, 101, 108, 102},  // 102.5 -> 102
      {1, 0, 102, 8, 104},      // 103.5 -> 104
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ship " << c.ship << " at " << c.x << "," << c.y);
    FreshShip(c.ship);
    // Set after FreshShip because ship type 0 has shield 0, and with that no barrier is drawn.
    stage.shieldLevel = 1;
    stage.playerX = c.x, stage.playerY = c.y;
    StageSteps::DrawShip();
    const auto barrier = back->Of("barrier1");  // frameInPeriod 1: the second picture
    ASSERT_EQ(barrier.size(), 1u);
    EXPECT_EQ(barrier[0].x, c.wantX);
    EXPECT_EQ(barrier[0].y, c.wantY);
  }
}

TEST_F(Ship, BarrierAlternatesEvenWhileTheShipIsHidden) {
  stage.shieldLevel = 2;
  // 3 is not a multiple of 4, so the blink hides the ship in all four frames and only the barrier
  // is left to draw.
  stage.invulnTimer = 3;
  std::vector<std::string> seen;
  for (int32_t f = 1; f <= 4; ++f) {
    // The parity of this number picks the picture: odd frames show barrier1, even ones barrier0.
    stage.frameInPeriod = f;
    back->calls.clear();
    StageSteps::DrawShip();
    EXPECT_TRUE(back->Of("shipA").empty());
    for (const auto& c : back->Of("blt")) seen.push_back(c.picture);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"barrier1", "barrier0", "barrier1", "barrier0"}));
  stage.shieldLevel = 0;
  back->calls.clear();
  StageSteps::DrawShip();
  EXPECT_TRUE(back->Of("blt").empty());
}

TEST_F(Ship, ShipTypesGiveTheirBoxesAndShield) {
  struct Case {
    int32_t ship, shield, hx, hy, hw, hh, pw, ph;
  };
  // Type 7 gets the same values as type 1, so a type other than 0 need not be exactly 1 to count
  // as the second ship.
  const Case cases[] = {{0, 0, 16, 25, 1, 0, 34, 51}, {1, 1, 35, 39, 0, 3, 71, 58}, {7, 1, 35, 39, 0, 3, 71, 58}};
  for (const Case& c : cases) {
    stage.shipType = c.ship;
    // A value neither type uses, so the shield must be overwritten and not merely left in place.
    stage.shieldLevel = 4;
    StageSteps::ApplyShipType();
    EXPECT_EQ(stage.shieldLevel, c.shield);
    EXPECT_EQ(std::vector<int32_t>({stage.hitOffsetX, stage.hitOffsetY, stage.hitWidth, stage.hitHeight,
                                    stage.pickupWidth, stage.pickupHeight}),
              std::vector<int32_t>({c.hx, c.hy, c.hw, c.hh, c.pw, c.ph}));
  }
}

TEST_F(Ship, ShipBIsDrawnWithItsOwnPictureAndClippedAtTheEdge) {
  FreshShip(1);
  stage.shieldLevel = 0;
  stage.playerX = 600;
  StageSteps::DrawShip();
  const auto drawn = back->Of("shipB");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].x, 600);
  // The clipping shortens the source rectangle and leaves the drawing position at 600.
  EXPECT_EQ(drawn[0].rect.Right - drawn[0].rect.Left, 40);  // 640 - 600 pixels remain on screen
}

}  // namespace
