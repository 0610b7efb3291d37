// The charged shot: 50 frames to full, armed only by a release at full, fired by the next press.
#include <gtest/gtest.h>

#include <vector>

#include "stage/stage_steps.h"
#include "stage_fixture.h"

namespace {

using stagetest::StageTest;

// Feeds the charge button to StageSteps::ChargeControl one frame at a time and checks the charge
// state and shots it leaves in the shared stage. A held frame adds to chargeValue, a release at
// full arms the shot, and the next held frame fires it and empties the charge. Each step depends
// on the state left by the one before, so the order of the calls is the test.
void ChargeFrame(bool held) {
  StageSteps::ShipControls c;
  c.charge = held;
  StageSteps::ChargeControl(c);
}

class Charge : public StageTest {};

TEST_F(Charge, FullAfterFiftyFramesArmedOnReleaseFiredOnThePress) {
  for (int f = 1; f <= 49; ++f) ChargeFrame(true);
  // 20 a frame: 49 x 20 is 980, one frame short of 1000.
  EXPECT_EQ(stage.chargeValue, 980);
  ChargeFrame(true);
  EXPECT_EQ(stage.chargeValue, 1000);
  EXPECT_NE(stage.chargeSoundPlayed, 0);
  ChargeFrame(true);
  EXPECT_EQ(stage.chargeValue, 1000);  // it stays full while held
  EXPECT_TRUE(ActiveShots().empty());

  ChargeFrame(false);
  EXPECT_NE(stage.chargeArmed, 0);
  EXPECT_EQ(stage.charging, 0);
  EXPECT_TRUE(ActiveShots().empty());

  ChargeFrame(true);
  const auto shots = ActiveShots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0]->x, stage.playerX - 13);
  EXPECT_EQ(shots[0]->y, stage.playerY);
  EXPECT_EQ(shots[0]->vy, 15);
  EXPECT_EQ(shots[0]->kind, 5);
  EXPECT_EQ(shots[0]->width, 61);
  EXPECT_EQ(shots[0]->height, 90);
  EXPECT_NE(shots[0]->pierce, 0);
  EXPECT_EQ(stage.chargeArmed, 0);
  // The frame that fires adds no charge of its own; charging resumes on the next one.
  EXPECT_EQ(stage.chargeValue, 0);
  ChargeFrame(true);
  EXPECT_EQ(stage.chargeValue, 20);  // holding on starts a new charge at once
}

TEST_F(Charge, AReleaseShortOfFullKeepsTheValueAndDoesNotArm) {
  for (int f = 0; f < 49; ++f) ChargeFrame(true);
  ChargeFrame(false);
  EXPECT_EQ(stage.chargeValue, 980);
  EXPECT_EQ(stage.chargeArmed, 0);
  // The kept 980 needs only this frame to fill up. No shot comes, since the earlier release did
  // not arm one.
  ChargeFrame(true);
  EXPECT_EQ(stage.chargeValue, 1000);
  EXPECT_TRUE(ActiveShots().empty());
  ChargeFrame(false);
  ChargeFrame(true);
  EXPECT_EQ(ActiveShots().size(), 1u);
}

TEST_F(Charge, ShipBShotAndAFullTable) {
  FreshShip(1);
  // Set to full directly in place of fifty held frames; the release that follows still has to arm
  // it.
  stage.chargeValue = 1000;
  ChargeFrame(false);
  ChargeFrame(true);
  const auto shots = ActiveShots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0]->x, stage.playerX - 10);
  EXPECT_EQ(shots[0]->kind, 6);
  EXPECT_EQ(shots[0]->width, 91);
  EXPECT_EQ(shots[0]->height, 82);
  // With no free slot the armed shot is used up all the same.
  for (PlayerShot& s : stage.playerShots) s.active = -1;
  stage.chargeValue = 1000;
  ChargeFrame(false);
  ChargeFrame(true);
  EXPECT_EQ(stage.chargeArmed, 0);
  EXPECT_EQ(stage.chargeValue, 0);
}

TEST_F(Charge, RingShrinksAndIsDrawnRoundTheShip) {
  std::vector<int32_t> radii;
  for (int f = 0; f < 7; ++f) {
    ChargeFrame(true);
    radii.push_back(stage.chargeRing[0]);
  }
  // The ring loses 20 a frame, passes below zero to -10 and starts again at 70.
  EXPECT_EQ(radii, (std::vector<int32_t>{70, 50, 30, 10, -10, 70, 50}));
  StageSteps::DrawChargeRings();
  auto circles = back->Of("circle");
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0].x, stage.playerX + 17);
  EXPECT_EQ(circles[0].y, stage.playerY + 26);
  EXPECT_EQ(circles[0].x2, 51);
  EXPECT_EQ(circles[0].colour, 0xFF0000);
  // A ring below zero is skipped when drawing.
  stage.chargeRing[0] = -10;
  back->calls.clear();
  StageSteps::DrawChargeRings();
  EXPECT_TRUE(back->Of("circle").empty());
  ChargeFrame(false);
  // A release clears all seven rings.
  EXPECT_EQ(stage.chargeRing, (std::array<int32_t, 7>{}));
}

}  // namespace
