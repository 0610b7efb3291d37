// The rules the game fuzzer checks at every frame: each registered field within the
// range its owner declared and a finite number, each table's slots within their rules,
// and only the game's own screens running. A state that breaks one is named with the
// field or the slot that breaks it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/headless/headless.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "shell/settings.h"
#include "stage/stage_state.h"

namespace {

struct Case {
  const char* what;
  std::function<void()> breakIt;  // changes the state; the fixture puts the stage back
  const char* named;              // the start of the message CheckFields gives
};

// Each case starts from a stage as a fresh process has it (other tests in the same process
// leave theirs, some with a flag of 1 for True), and the stage they left comes back after.
class FieldRanges : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = stage;
    Fresh();
  }
  void TearDown() override {
    stage = saved_;
    settings = Settings{};
  }
  static void Fresh() {
    stage = kFresh;
    settings = Settings{};
  }
  static inline Stage saved_;
  static inline const Stage kFresh{};
};

TEST_F(FieldRanges, AFreshStageHoldsEveryRule) { EXPECT_EQ(plat::CheckFields(), ""); }

TEST_F(FieldRanges, ABrokenFieldOrSlotIsNamed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"a life too many", [] { stage.livesLeft = 10; }, "livesLeft = 10, outside -1..9"},
      {"two lives below the continue", [] { stage.livesLeft = -2; }, "livesLeft = -2, outside -1..9"},
      {"a gauge past full", [] { stage.laserGauge = 101; }, "laserGauge = 101, outside 0..100"},
      {"power below its floor", [] { stage.shotPower = 4; }, "shotPower = 4, outside 5..30"},
      {"speed left at 1 after a frame", [] { stage.speedLevel = 1; }, "speedLevel = 1, outside 2.."},
      {"a boolean that is 1", [] { stage.bossPhase = 1; }, "bossPhase = 1, outside -1..0"},
      {"a Life the options cannot make", [] { settings.lifeSetting = 10; }, "lifeSetting = 10, outside 0..9"},
      {"a boss lost in space", [nan] { stage.enemies[kBossSlot].x = nan; }, "bossX = nan, not a finite number"},
      {"an enemy lost in space", [nan] { stage.enemies[3].y = nan; },
       "enemies: slot 3 has a position or speed that is not finite"},
      {"an enemy shot of no picture",
       [] {
         stage.enemyShots[5].active = True16;
         stage.enemyShots[5].picture = 7;
       },
       "enemyShots: slot 5 has a picture other than 0..3 and 13"},
      {"an enemy shot flying to infinity",
       [] {
         stage.enemyShots[9].active = True16;
         stage.enemyShots[9].vx = std::numeric_limits<double>::infinity();
       },
       "enemyShots: slot 9 has a position or speed that is not finite"},
      {"a beam outside the shots", [] { stage.laserBeamSlot[2] = kPlayerShotSlots; },
       "playerShots: slot 2 of the beams is outside the shots"},
      {"an item of no kind", [] { stage.items[20].type = 6; }, "items: slot 20 has a type outside 0..5"},
      {"a score below 0 with no negative points", [] { stage.score = -5; }, "score: score -5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.breakIt();
    EXPECT_EQ(plat::CheckFields().rfind(c.named, 0), 0u) << plat::CheckFields();
    Fresh();
  }
}

TEST_F(FieldRanges, AScoreMayFallBelowZeroOnlyWhereAnEnemyGivesNegativePoints) {
  stage.score = -5;
  stage.displayedScore = -5;
  stage.enemies[7].points = -100;
  EXPECT_EQ(plat::CheckFields(), "");
  stage.enemies[7].points = 0;
  stage.stageTable[0] = {10, 1, 100, 0, 0, -100, 1, 7, 0, 0, 0, 0};  // an "#ENEMY" row of -100 points
  EXPECT_EQ(plat::CheckFields(), "");
  stage.stageTable[0][1] = 2;  // a shot row: its column 5 is no score
  EXPECT_NE(plat::CheckFields(), "");
}

TEST(ScreenStack, OnlyTheGamesScreensPass) {
  EXPECT_EQ(plat::CheckScreens(), "");
  {
    plat::UseHeadlessBackend();
    const plat::ScreenScope title("title");
    const plat::ScreenScope stageScreen("stage");
    EXPECT_EQ(plat::CheckScreens(), "");
    const plat::ScreenScope other("attract");
    EXPECT_EQ(plat::CheckScreens(), "screen 'attract' is not one of the game's screens");
  }
  EXPECT_EQ(plat::CheckScreens(), "");
}

}  // namespace
