// The boss: its vulnerable square, the pixel test against its picture, its
// destruction and score, and its drawing.
#include "stage_enemy_fixture.h"

namespace enemytest {
namespace {

class BossTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    Enemy& b = PutEnemy(kBossSlot, 0, 200, 20, 1000);
    b.points = 5000;
    stage.bossMaxHp = 1000;
    stage.bossPhase = True16;
    // A solid body: columns 40..180 of rows 60..200; everything else is background.
    for (int32_t y = 60; y <= 200; ++y)
      for (int32_t x = 40; x <= 180; ++x) boss->SetPixel(x, y, 9);
    boss->SetPixel(110, 130, kBackground);  // a hole of background inside the body
    boss->SetPixel(111, 130, kBackground);
    PlaceShip(0, 440);
  }
  // Puts ship A's hit point (playerX + 16, playerY + 25) on the boss picture's pixel (px, py).
  void ShipOnPixel(int32_t px, int32_t py) { PlaceShip(200 + px - 16, 20 + py - 25); }
};

TEST_F(BossTest, OnlyTheVulnerableSquareTakesShots) {
  struct Case {
    int32_t x, y, w, h;
    bool hits;
  };
  const Case cases[] = {
      {210, 30, 7, 28, false},                             // on the picture, outside the square
      {292, 112, 7, 28, true},                             // inside the square at (287, 107) 47 x 47
      {280, 107, 7, 28, false},                            // right edge on the square's left edge: no overlap
      {281, 107, 7, 28, true},  {334, 150, 7, 28, false},  // starts at the square's right edge
  };
  for (const auto& c : cases) {
    stage.enemies[kBossSlot].hp = 1000;
    PutPlayerShot(0, c.x, c.y, c.w, c.h, 0, false);
    StageSteps::UpdateBoss();
    EXPECT_EQ(stage.enemies[kBossSlot].hp < 1000, c.hits) << c.x << "," << c.y;
    EXPECT_EQ(stage.playerShots[0].active == 0, c.hits) << c.x << "," << c.y;
  }
}

TEST_F(BossTest, BeamHitsWithOnlyItsRightPartOnTheSquare) {
  struct Case {
    int32_t beamX, beamHeight;
    bool hits;
  };
  const Case cases[] = {{257, 300, true},  {248, 300, false}, {333, 300, true},
                        {334, 300, false}, {300, 107, false}, {300, 108, true}};
  for (const auto& c : cases) {
    stage.enemies[kBossSlot].hp = 1000;
    PutPlayerShot(4, c.beamX, 0, 39, c.beamHeight, 0, true);
    stage.laserBeamSlot = {-1, -1, -1, -1, 4};
    StageSteps::UpdateBoss();
    EXPECT_EQ(stage.enemies[kBossSlot].hp, c.hits ? 998 : 1000) << c.beamX << " " << c.beamHeight;
    EXPECT_EQ(stage.comboCount, 0) << "only beams 0 and 1 raise the combo";
  }
}

TEST_F(BossTest, PixelTestAgainstTheTopLeftPixel) {
  struct Case {
    int32_t px, py, shipType;
    bool contact;
  };
  const Case cases[] = {
      {100, 100, 0, true},                         // on the body
      {110, 130, 0, false},                        // on the hole: background inside the picture
      {109, 130, 0, true},                         // the hole's left pixel is body: ship A tests two side by side
      {39, 100, 0, true},                          // the second pixel lies on the body's left column
      {38, 100, 0, false},  {10, 10, 0, false},    // background near the corner
      {100, 57, 1, true},                          // ship B tests four pixels one above another: 57..60
      {100, 56, 1, false},  {221, 220, 0, false},  // the last pixel; the one beyond counts as background
      {222, 221, 0, false},                        // one beyond both edges
      {223, 100, 0, false}, {-1, 100, 0, false},
  };
  for (const auto& c : cases) {
    stage.shipType = c.shipType;
    if (c.shipType == 0) {
      stage.hitOffsetX = 16, stage.hitOffsetY = 25, stage.hitWidth = 1, stage.hitHeight = 0;
    } else {
      stage.hitOffsetX = 35, stage.hitOffsetY = 39, stage.hitWidth = 0, stage.hitHeight = 3;
    }
    PlaceShip(200 + c.px - stage.hitOffsetX, 20 + c.py - stage.hitOffsetY);
    EXPECT_EQ(StageSteps::BossContact(0) != 0, c.contact) << c.px << "," << c.py;
  }
}

TEST_F(BossTest, BodyPixelsOnTheEdgesCount) {
  for (int32_t y = 0; y < 221; ++y) boss->SetPixel(221, y, 9);
  ShipOnPixel(221, 5);
  EXPECT_NE(StageSteps::BossContact(0), 0);
  ShipOnPixel(222, 5);  // beyond the right edge: background, whatever is drawn there
  EXPECT_EQ(StageSteps::BossContact(0), 0);
}

TEST_F(BossTest, MissingPictureIsBackgroundEverywhere) {
  assets.SurfBoss[0].reset();
  ShipOnPixel(100, 100);
  EXPECT_EQ(StageSteps::BossContact(0), 0);
  StageSteps::UpdateBoss();
  EXPECT_EQ(stage.livesLeft, 4);
}

TEST_F(BossTest, ContactCostsTheShipThroughUpdateBoss) {
  ShipOnPixel(100, 100);
  stage.shieldLevel = 1;
  StageSteps::UpdateBoss();
  EXPECT_EQ(stage.shieldLevel, 0);
  EXPECT_EQ(stage.invulnTimer, 0);
  StageSteps::UpdateBoss();
  EXPECT_EQ(stage.livesLeft, 3);
  StageSteps::UpdateBoss();
  EXPECT_EQ(stage.livesLeft, 3) << "invulnerable now";
}

TEST_F(BossTest, DestroyedWithComboNineScoresDouble) {
  stage.comboCount = 9;
  stage.comboTimer = 50;
  stage.enemies[kBossSlot].hp = 1;
  PutPlayerShot(0, 300, 120, 7, 28, 0, false);
  StageSteps::UpdateBoss();
  EXPECT_EQ(stage.enemies[kBossSlot].active, 0);
  EXPECT_EQ(stage.comboCount, 10);
  EXPECT_EQ(stage.score, 10000);
  for (int32_t t : stage.blastTimer) EXPECT_EQ(t, 0) << "no explosion";
  for (const auto& it : stage.items) EXPECT_EQ(it.type, 0) << "no item";
}

TEST_F(BossTest, WithoutAPointsRowTheBossScoresNothing) {
  stage.enemies[kBossSlot].points = 0;
  stage.enemies[kBossSlot].hp = 0;
  StageSteps::UpdateBoss();
  EXPECT_EQ(stage.enemies[kBossSlot].active, 0);
  EXPECT_EQ(stage.score, 0);
}

TEST_F(BossTest, FlashCountsDownEvenWhenGone) {
  stage.enemies[kBossSlot].active = False16;
  stage.enemyFlash[kBossSlot] = 3;
  StageSteps::UpdateBoss();
  EXPECT_EQ(stage.enemyFlash[kBossSlot], 2);
}

TEST_F(BossTest, DrawnWithItsFlashPictureOnlyWhileItIsOn) {
  stage.enemies[kBossSlot].x = 209.5;
  StageSteps::DrawBoss();
  ASSERT_EQ(back->calls.size(), 1u);
  EXPECT_EQ(back->calls[0].source, boss.get());
  EXPECT_EQ(back->calls[0].x, 210);
  back->calls.clear();
  stage.enemyFlash[kBossSlot] = 13;
  StageSteps::DrawBoss();
  ASSERT_EQ(back->calls.size(), 1u);
  EXPECT_EQ(back->calls[0].source, bossAlt.get());
  back->calls.clear();
  stage.bossPhase = False16;  // an inert points row in slot 201 is never drawn
  StageSteps::DrawBoss();
  EXPECT_TRUE(back->calls.empty());
}

TEST_F(BossTest, OtherPictureIndexesUsePictureZero) {
  for (int32_t picture : {3, 6, -1, 1 << 30}) {
    stage.bossPicture = picture;
    stage.enemyFlash[kBossSlot] = 0;
    back->calls.clear();
    StageSteps::DrawBoss();
    ASSERT_EQ(back->calls.size(), 1u) << picture;
    EXPECT_EQ(back->calls[0].source, boss.get());
    stage.enemies[kBossSlot].hp = 1000;
    PutPlayerShot(0, 292, 112, 7, 28, 0, false);
    StageSteps::UpdateBoss();
    EXPECT_EQ(stage.enemies[kBossSlot].hp, 998) << picture;
  }
}

}  // namespace
}  // namespace enemytest
