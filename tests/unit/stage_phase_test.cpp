// The phase machine's steps that need no script file: the boss sliding in, the
// boss script repeating, the clear, the continue's resets, clamps and the combo timer.
#include <gtest/gtest.h>

#include "shell/settings.h"
#include "stage/stage_steps.h"
#include "stage_fixture.h"

namespace {

using stagetest::StageTest;

// Drives single steps of the stage by hand: each test sets fields of the global stage, calls a
// step once or a few times in a row, and reads the fields back. In the script tests the cursor
// stands for the last row played, with -1 before the first, and a next row of zeros means the
// script has run out. The boss tests turn on bossEntering and bossPhase, the first giving way to
// the second when the slide is done. What a step draws is read from the calls that back records.
class Phase : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    // With every row zero the script has no rows to play, so a test fills in just the rows it
    // needs.
    for (auto& row : stage.stageTable) row.fill(0);
    stage.scriptCursor = -1;
    // Not 0, so that a step that sets the frame counter back can be told from one that leaves it
    // alone.
    stage.stageFrame = 5;
  }
};

TEST_F(Phase, TheBossSlidesInTwoPixelsAFrameThenTheFightBegins) {
  stage.bossEntering = -1;  // the boss script is already loaded
  Enemy& boss = stage.enemies[kBossSlot];
  boss.active = -1;
  // Six pixels above the target, so three calls arrive: -219, -217, -215. The last two calls show
  // that the boss then stays put.
  boss.y = -221;
  stage.bossTargetY = -215;
  std::vector<double> ys;
  for (int f = 0; f < 5; ++f) {
    StageSteps::ScriptEndAndBossTransition();
    ys.push_back(boss.y);
    EXPECT_EQ(stage.stageFrame, 0);
  }
  EXPECT_EQ(ys, (std::vector<double>{-219, -217, -215, -215, -215}));
  EXPECT_NE(stage.bossPhase, 0);
  EXPECT_EQ(stage.bossEntering, 0);
  EXPECT_EQ(stage.scriptCursor, -1);
  EXPECT_TRUE(primary->flips == 0);  // no second loading screen
}

TEST_F(Phase, TheBossScriptRepeatsWhenItRunsOut) {
  stage.bossPhase = -1;
  // Rows 0 and 1 are filled and row 2 is zero. With the cursor at 0 there is a row left and
  // nothing may change; with it at 1 the next row is empty, so the script rewinds to cursor -1 and
  // frame 0.
  stage.stageTable[0][0] = 3;
  stage.stageTable[1][0] = 7;
  stage.scriptCursor = 0;
  stage.stageFrame = 5;
  StageSteps::ScriptEndAndBossTransition();  // row 1 still to come
  EXPECT_EQ(stage.scriptCursor, 0);
  EXPECT_EQ(stage.stageFrame, 5);
  stage.scriptCursor = 1;
  StageSteps::ScriptEndAndBossTransition();
  EXPECT_EQ(stage.scriptCursor, -1);
  EXPECT_EQ(stage.stageFrame, 0);
}

TEST_F(Phase, ClearOnlyInTheFightWithTheBossDown) {
  struct Case {
    int16_t phase;
    int32_t entering, hp;
    bool cleared;
  };
  // Zero or negative hit points count as down, but only with bossPhase set. The last two cases
  // have 0 hit points before the fight, which must not pass for a win.
  const Case cases[] = {{-1, 0, 0, true}, {-1, 0, -5, true}, {-1, 0, 1, false}, {0, -1, 0, false}, {0, 0, 0, false}};
  for (const Case& c : cases) {
    stage.bossPhase = c.phase, stage.bossEntering = c.entering, stage.enemies[kBossSlot].hp = c.hp;
    // The check sets this flag, so it is put back before each case or a cleared one would leak
    // into the next.
    stage.stageCleared = 0;
    EXPECT_EQ(StageSteps::ClearCheck(), c.cleared);
    EXPECT_EQ(stage.stageCleared != 0, c.cleared);
  }
}

TEST_F(Phase, AContinueResetsTheScoreAndLevelsButKeepsPositionAndPower) {
  FreshShip(1);
  settings.lifeSetting = 3;
  stage.livesLeft = -1;
  stage.playerX = 55, stage.playerY = 66, stage.shotPower = 22;
  stage.score = 9000, stage.displayedScore = 8000, stage.comboCount = 4;
  stage.attackLevel = 7, stage.speedLevel = 5, stage.damageFactor = 2, stage.laserGauge = 40;
  // These two are spoiled because their expected values, 1 and 35, are those of ship type 1: the
  // continue has to apply the ship type again.
  stage.shieldLevel = 0, stage.hitOffsetX = 0;
  stage.laserBeamSlot = {3, 4, 5, 6, 7};
  StageSteps::ContinueResets();
  EXPECT_EQ(stage.livesLeft, 3);
  EXPECT_EQ(stage.score, 0);
  EXPECT_EQ(stage.displayedScore, 0);
  EXPECT_EQ(stage.comboCount, 0);
  EXPECT_EQ(stage.attackLevel, 1);
  EXPECT_EQ(stage.speedLevel, 2);
  EXPECT_EQ(stage.damageFactor, 1);
  EXPECT_EQ(stage.laserGauge, 100);
  EXPECT_EQ(stage.shieldLevel, 1);
  EXPECT_EQ(stage.hitOffsetX, 35);
  EXPECT_EQ(stage.laserBeamSlot, (std::array<int32_t, 5>{-1, -1, -1, -1, -1}));
  EXPECT_EQ(stage.playerX, 55);
  EXPECT_EQ(stage.playerY, 66);
  EXPECT_EQ(stage.shotPower, 22);
}

TEST_F(Phase, ClampsAndTheComboTimer) {
  struct Case {
    int32_t speed, attack, cooldown, wantSpeed, wantAttack, wantCooldown;
  };
  // Speed is raised to at least 2 and attack to at least 1, while 9 and 10 pass unchanged. The
  // cooldown drops by one a call only while above 0: 5 gives 4, 1 gives 0, and 0 and -1 stay.
  const Case cases[] = {{1, 0, 5, 2, 1, 4}, {-3, -2, 0, 2, 1, 0}, {2, 1, 1, 2, 1, 0}, {9, 10, -1, 9, 10, -1}};
  for (const Case& c : cases) {
    stage.speedLevel = c.speed, stage.attackLevel = c.attack, stage.fireCooldown = c.cooldown;
    StageSteps::Clamps();
    EXPECT_EQ(stage.speedLevel, c.wantSpeed);
    EXPECT_EQ(stage.attackLevel, c.wantAttack);
    EXPECT_EQ(stage.fireCooldown, c.wantCooldown);
  }
  stage.comboCount = 5;
  // The timer falls by 2 a call: 4 to 2 keeps the combo, 2 to 0 ends it.
  stage.comboTimer = 4;
  StageSteps::ComboTimer();
  EXPECT_EQ(stage.comboCount, 5);
  StageSteps::ComboTimer();
  EXPECT_EQ(stage.comboTimer, 0);
  EXPECT_EQ(stage.comboCount, 0);
  // An odd timer steps past 0 and leaves the count alone.
  stage.comboCount = 2;
  stage.comboTimer = 1;
  StageSteps::ComboTimer();
  EXPECT_EQ(stage.comboTimer, -1);
  EXPECT_EQ(stage.comboCount, 2);
}

TEST_F(Phase, StarsMoveAndShowOnlyOutsideTheBossPhases) {
  for (PlayerShot& s : stage.stars) s.active = -1;  // a full table: spawning adds nothing
  for (int i = 0; i < kStarSlots; ++i) {
    stage.stars[i].x = i * 10;
    // Heights run from 470 to 481, so that after the step of 3 some stars are still above 481 and
    // others are not: 477 becomes 480 and stays, 478 becomes 481 and goes.
    stage.stars[i].y = 470 + i % 12;
    stage.starKind[i] = i % 3;
  }
  StageSteps::Background();
  EXPECT_EQ(back->calls[0].picture, "backdrop");
  EXPECT_EQ(back->calls[0].flags, 0);
  int moved = 0, gone = 0;
  for (int i = 0; i < kStarSlots; ++i) {
    const int32_t was = 470 + i % 12;
    EXPECT_EQ(stage.stars[i].y, was + 3);
    if (was + 3 < 481)
      ++moved;
    else {
      ++gone;
      EXPECT_EQ(stage.stars[i].active, 0);
    }
  }
  // A star that leaves the screen is not drawn in that frame, so the draws match the stars that
  // stayed.
  EXPECT_EQ(static_cast<int>(back->Of("star0").size() + back->Of("star1").size() + back->Of("star2").size()), moved);
  EXPECT_GT(gone, 0);

  back->calls.clear();
  for (PlayerShot& s : stage.stars) s.active = -1, s.y = 100;
  stage.bossPhase = -1;
  StageSteps::Background();
  // Two draws in all, the second being the boss backdrop, leave no room for a star.
  EXPECT_EQ(back->calls.size(), 2u);
  EXPECT_EQ(back->calls[1].picture, "bossBackdrop");
  EXPECT_EQ(stage.stars[0].y, 100);
}

}  // namespace
