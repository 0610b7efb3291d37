// One whole frame's drawing, in the frame's fixed order: later steps paint over
// earlier ones, so the order is what the player sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "stage/stage_steps.h"
#include "stage_fixture.h"

namespace {

using stagetest::StageTest;

class FrameOrder : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    plat::UseHeadlessBackend();  // the star field draws random numbers
    for (auto& row : stage.stageTable) row.fill(0);
    stage.stageTable[0][0] = 1000;  // a script row still to come: no boss transition
    stage.scriptCursor = -1;
    stage.stageFrame = 5;
    for (Enemy& e : stage.enemies) e = Enemy{};
    for (EnemyShot& s : stage.enemyShots) s.active = 0;
    for (Item& i : stage.items) i = Item{};
    stage.blastTimer.fill(0);
    stage.enemyFlash.fill(0);
    for (PlayerShot& s : stage.stars) s.active = 0;
  }
  void TearDown() override {
    assets.SurfItem[0].reset();
    StageTest::TearDown();
  }

  // The calls as a list of what was drawn, runs of the same thing counted once.
  std::vector<std::string> Sequence() const {
    std::vector<std::string> out;
    for (const auto& c : back->calls) {
      std::string what = c.op == "blt" ? c.picture : c.op;
      if (what.rfind("star", 0) == 0) what = "star";
      if (out.empty() || out.back() != what) out.push_back(what);
    }
    return out;
  }
};

TEST_F(FrameOrder, BackdropStarsShotsShipBarrierRingsBeamsThenTheDisplay) {
  FreshShip(1);  // ship B carries a barrier from the start
  stage.stars[0].active = -1, stage.stars[0].x = 50, stage.stars[0].y = 100;
  stage.starKind[0] = 0;
  PlayerShot& shot = stage.playerShots[10];
  shot.x = 100, shot.y = 300, shot.vy = 13, shot.width = 7, shot.height = 28, shot.active = -1;
  // The laser is out (its beams in slots 0 to 4) and the charge control is held.
  for (int32_t b = 0; b < 5; ++b) {
    stage.laserBeamSlot[b] = b;
    stage.playerShots[b].width = 39, stage.playerShots[b].active = -1, stage.playerShots[b].pierce = -1;
  }
  stage.laserActive = -1;
  stage.laserGauge = 60;
  // An item falling far from the ship: drawn with the enemies' things, under the beams.
  assets.SurfItem[0] = stagetest::Picture("item", 14, 14);
  stage.items[3].type = 1, stage.items[3].x = 500, stage.items[3].y = 50;
  // The charge button, read at the input step as RunStage reads the pad.
  const JoyReading pad = StageSteps::FrameSteps([](JoyReading& p) {
    p.Clear();
    p.BT[1] = -1;
  });
  EXPECT_EQ(pad.BT[1], -1);

  EXPECT_EQ(Sequence(),
            (std::vector<std::string>{"backdrop", "star", "shot0", "shipB", "barrier1", "circle", "item", "laserL",
                                      "glyphs", "box", "gauge1", "line", "box", "gauge3", "line", "text"}));
  EXPECT_EQ(back->Texts(), (std::vector<std::string>{"Power:2%!", "Laser:59%"}));
}

TEST_F(FrameOrder, TheBossBackdropCoversTheStars) {
  stage.bossPhase = -1;
  stage.stageTable[0][0] = 1000;
  stage.stars[0].active = -1, stage.stars[0].y = 100;
  StageSteps::FrameSteps(StageSteps::NoPad);
  const auto seq = Sequence();
  ASSERT_GE(seq.size(), 3u);
  EXPECT_EQ(seq[0], "backdrop");
  EXPECT_EQ(seq[1], "bossBackdrop");
  EXPECT_EQ(seq[2], "shipA");
  EXPECT_EQ(stage.stars[0].y, 100);
}

}  // namespace
