// A stage start resets everything it owns in one place, and the star field fills in.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "shell/settings.h"
#include "stage/stage_steps.h"
#include "stage_fixture.h"

namespace {

using stagetest::StageTest;

// Checks the stage start by spoiling the global state, calling ResetStage, and comparing field by
// field with the values of a new game. A second test starts from the same reset, empties the star
// table and lets Background fill it again frame by frame. Both read the shared stage directly, so
// a field added to the reset is covered only once it is spoiled and compared here.
class Setup : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    plat::UseHeadlessBackend();
    // The reset test reads the tick count through this object. It is made only when absent,
    // because devices is global and may still hold one from an earlier test.
    if (!devices.dxRoot) devices.dxRoot = dx::CreateDirectX7();
  }
};

// Every value a stage start sets, spoiled first as a lost game would leave it.
TEST_F(Setup, ResetGivesAFreshStageAndKeepsTheShipType) {
  // Both ship types run through the same spoiling, since the shield after a reset depends on the
  // type: 0 for ship 0 and 1 for ship 1.
  for (int32_t ship : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "ship " << ship);
    // The lives after the reset come from this setting, hence the 6 among the expected values
    // below.
    settings.lifeSetting = 6;
    stage.shipType = ship;
    stage.playerX = 5, stage.playerY = 6, stage.shotPower = 30, stage.attackLevel = 9, stage.speedLevel = 7;
    stage.damageFactor = 2, stage.invulnTimer = 44, stage.livesLeft = -1, stage.scriptCursor = 88;
    stage.score = 500, stage.displayedScore = 400, stage.comboCount = 3, stage.comboTimer = 180, stage.laserGauge = 7;
    stage.blastTimer.fill(21);
    stage.laserActive = -1, stage.laserBeamSlot = {1, 2, 3, 4, 5};
    stage.bossPhase = -1, stage.bossEntering = -1, stage.stageCleared = -1;
    stage.chargeValue = 640, stage.chargeArmed = -1, stage.charging = -1, stage.chargeSoundPlayed = -1;
    stage.frameInPeriod = 33, stage.framesLastPeriod = 12, stage.stageFrame = 999;
    for (PlayerShot& s : stage.playerShots) s.active = -1;
    for (PlayerShot& s : stage.stars) s.active = -1;
    for (EnemyShot& s : stage.enemyShots) s.active = -1;
    for (Enemy& e : stage.enemies) e.active = -1, e.hp = 50;
    for (Item& i : stage.items) i.x = 3, i.type = 2;

    StageSteps::ResetStage();

    EXPECT_EQ(stage.shipType, ship);
    EXPECT_EQ(stage.shieldLevel, ship == 0 ? 0 : 1);
    // Fields are compared as lists in matching order, so a new field needs its value at the same
    // place in the second list.
    EXPECT_EQ(std::vector<int32_t>({stage.playerX, stage.playerY, stage.shotPower, stage.attackLevel, stage.speedLevel,
                                    stage.damageFactor, stage.invulnTimer, stage.livesLeft, stage.scriptCursor}),
              std::vector<int32_t>({320, 240, 5, 1, 2, 1, 0, 6, -1}));
    EXPECT_EQ(std::vector<int32_t>({stage.score, stage.displayedScore, stage.comboCount, stage.laserGauge,
                                    stage.laserActive, stage.bossPhase, stage.bossEntering, stage.stageCleared}),
              std::vector<int32_t>({0, 0, 0, 100, 0, 0, 0, 0}));
    EXPECT_EQ(stage.laserBeamSlot, (std::array<int32_t, 5>{-1, -1, -1, -1, -1}));
    // The last game's combo bar and explosions are gone.
    EXPECT_EQ(stage.comboTimer, 0);
    for (int32_t t : stage.blastTimer) ASSERT_EQ(t, 0);
    EXPECT_EQ(std::vector<int32_t>({stage.chargeValue, stage.chargeArmed, stage.charging, stage.chargeSoundPlayed}),
              std::vector<int32_t>({0, 0, 0, 0}));
    EXPECT_EQ(std::vector<int32_t>({stage.frameInPeriod, stage.framesLastPeriod, stage.stageFrame}),
              std::vector<int32_t>({1, 60, 0}));
    // Exact equality needs a clock that reads the same here as it did during the reset.
    EXPECT_EQ(stage.periodStartTick, devices.dxRoot->TickCount());
    for (const PlayerShot& s : stage.playerShots) ASSERT_EQ(s.active, 0);
    for (const EnemyShot& s : stage.enemyShots) ASSERT_EQ(s.active, 0);
    // One sum covers both fields: an enemy left as spoiled would give -1 + 50 = 49.
    for (const Enemy& e : stage.enemies) ASSERT_EQ(e.active + e.hp, 0);
    // Packs two fields into one number: x 650 with type 0 gives 65000, while the spoiled 3 and 2
    // would give 302. An x of 650 lies to the right of the 640 wide screen.
    for (const Item& i : stage.items) ASSERT_EQ(i.x * 100 + i.type, 65000);
    // 31 stars scattered over the whole screen, the first 31 slots.
    int active = 0;
    for (int32_t i = 0; i < kStarSlots; ++i) {
      const PlayerShot& star = stage.stars[i];
      if (star.active == 0) continue;
      ++active;
      // Together with the count of 31 below, this proves that the stars fill slots 0 to 30 without
      // a gap.
      EXPECT_LT(i, 31);
      EXPECT_TRUE(star.x >= 0 && star.x < 640 && star.y >= 0 && star.y < 480) << star.x << "," << star.y;
      EXPECT_TRUE(stage.starKind[i] >= 0 && stage.starKind[i] <= 2);
    }
    EXPECT_EQ(active, 31);
    EXPECT_EQ(back->calls.size(), 0u);  // the reset draws nothing
  }
}

TEST_F(Setup, StarsKeepArrivingAboveTheScreenDuringTheBossUntilTheTableIsFull) {
  StageSteps::ResetStage();
  // Removes the scattered stars of the reset, whose heights would fail the check at the end; what
  // remains to be seen are the new arrivals.
  for (PlayerShot& s : stage.stars) s.active = 0;
  stage.bossEntering = -1;  // no movement: each new star keeps its first place
  int32_t before = 0;
  for (int frame = 0; frame < 400; ++frame) {
    StageSteps::Background();
    int32_t now = 0;
    for (const PlayerShot& s : stage.stars) now += s.active != 0;
    // Nothing leaves the table while the stars stand still, so the growth of the count is the
    // number of new stars in this frame.
    ASSERT_LE(now - before, 5);  // one to five a frame
    before = now;
  }
  // Holds the count after the last frame. Once the table is full, further frames must leave it as
  // it is.
  EXPECT_EQ(before, kStarSlots);
  for (int32_t i = 0; i < kStarSlots; ++i) {
    // New stars start from 0 to 9 pixels above the top row, unlike those of the reset, which lie
    // all over the screen.
    EXPECT_TRUE(stage.stars[i].y >= -9 && stage.stars[i].y <= 0) << stage.stars[i].y;
    EXPECT_TRUE(stage.stars[i].x >= 0 && stage.stars[i].x < 640);
    EXPECT_TRUE(stage.starKind[i] >= 0 && stage.starKind[i] <= 2);
  }
}

}  // namespace
