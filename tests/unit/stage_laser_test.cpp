// The laser's life cycle, its beams following the ship, and a table too full for all beams.
#include <gtest/gtest.h>

#include <vector>

#include "stage/stage_steps.h"
#include "stage_fixture.h"

namespace {

using stagetest::StageTest;

// One frame of the parts that bear on the laser: the invulnerability countdown of
// the pacing, the clamps, and the laser control.
void LaserFrame(bool held) {
  if (stage.invulnTimer > 0) stage.invulnTimer -= 1;
  StageSteps::Clamps();
  StageSteps::ShipControls c;
  c.laser = held;
  StageSteps::LaserControl(c);
}

class Laser : public StageTest {};

TEST_F(Laser, NeedsAFullGaugeRunsAHundredFramesThenThirtyInvulnerable) {
  stage.laserGauge = 99;
  LaserFrame(true);
  EXPECT_EQ(stage.laserActive, 0);
  EXPECT_TRUE(ActiveShots().empty());

  stage.laserGauge = 100;
  LaserFrame(true);
  ASSERT_NE(stage.laserActive, 0);
  EXPECT_EQ(stage.laserGauge, 100);  // the start frame does not draw on the gauge
  EXPECT_EQ(stage.invulnTimer, 4);
  int frames = 1;
  while (stage.laserActive != 0 && frames < 500) {
    LaserFrame(false);  // once out, the beams stay whether or not the control is held
    ++frames;
    if (stage.laserActive != 0) { EXPECT_EQ(stage.invulnTimer, 4); }
  }
  EXPECT_EQ(frames, 101);  // the start frame and 100 frames of gauge
  EXPECT_EQ(stage.laserGauge, 0);
  EXPECT_EQ(stage.invulnTimer, 30);
  EXPECT_EQ(stage.laserBeamSlot, (std::array<int32_t, 5>{-1, -1, -1, -1, -1}));
  EXPECT_TRUE(ActiveShots().empty());
  LaserFrame(true);  // an empty gauge cannot start it again
  EXPECT_EQ(stage.laserActive, 0);
}

TEST_F(Laser, BeamsHangFromTheShipAndFollowIt) {
  struct Case {
    int32_t ship;
    std::vector<int32_t> offsets;
  };
  const Case cases[] = {{0, {-20, 14}}, {1, {-37, -3, 36, 75, 16}}};
  for (const Case& c : cases) {
    FreshShip(c.ship);
    stage.playerShots[0].active = -1;  // a busy slot: the beams take the next ones
    LaserFrame(true);
    stage.playerX = 200, stage.playerY = 300;
    LaserFrame(false);
    for (size_t b = 0; b < 5; ++b) {
      SCOPED_TRACE(testing::Message() << "ship " << c.ship << " beam " << b);
      if (b >= c.offsets.size()) {
        EXPECT_EQ(stage.laserBeamSlot[b], -1);
        continue;
      }
      ASSERT_EQ(stage.laserBeamSlot[b], static_cast<int32_t>(b) + 1);
      const PlayerShot& beam = stage.playerShots[stage.laserBeamSlot[b]];
      EXPECT_EQ(beam.x, 200 + c.offsets[b]);
      EXPECT_EQ(beam.y, 0);
      EXPECT_EQ(beam.height, 300);  // down to the ship's top edge
      EXPECT_EQ(beam.width, 39);
      EXPECT_NE(beam.pierce, 0);
    }
  }
}

TEST_F(Laser, StartPlacesTheBeamsWhereTheyAreDrawn) {
  stage.playerShots[0].x = 999;  // left by an earlier shot in the slot
  LaserFrame(true);
  EXPECT_EQ(stage.playerShots[stage.laserBeamSlot[0]].x, stage.playerX - 20);
  StageSteps::DrawBeams();
  const auto drawn = back->Of("laserL");  // frameInPeriod 1 is odd
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].x, stage.playerX - 20);
  EXPECT_EQ(drawn[0].y, 0);  // the 480-high picture ends at the ship's top edge (240)
  EXPECT_EQ(drawn[0].rect.Top, 240);
}

TEST_F(Laser, WithFewerFreeSlotsThanBeamsTheFoundBeamsGoOut) {
  FreshShip(1);
  for (PlayerShot& s : stage.playerShots) s.active = -1;
  stage.playerShots[7].active = 0;
  stage.playerShots[150].active = 0;
  LaserFrame(true);
  ASSERT_NE(stage.laserActive, 0);
  EXPECT_EQ(stage.laserBeamSlot, (std::array<int32_t, 5>{7, 150, -1, -1, -1}));
  int frames = 1;
  while (stage.laserActive != 0 && frames < 500) {
    LaserFrame(false);
    StageSteps::DrawBeams();
    ++frames;
  }
  EXPECT_EQ(frames, 101);
  EXPECT_EQ(stage.playerShots[7].active, 0);
  EXPECT_EQ(stage.playerShots[150].active, 0);
  EXPECT_NE(stage.playerShots[8].active, 0);  // other shots are left alone
  EXPECT_EQ(back->Of("laser").size() + back->Of("laserL").size(), 2u * 99);
}

TEST_F(Laser, ChargingBlocksTheStart) {
  stage.charging = -1;
  LaserFrame(true);
  EXPECT_EQ(stage.laserActive, 0);
}

}  // namespace
