// Player shots: movement, the bounds that remove them, and the one value that counts as active.
#include <gtest/gtest.h>

#include "stage/stage_steps.h"
#include "stage_fixture.h"

namespace {

using stagetest::StageTest;

// Places shots in the table, runs PlayerShots once, and checks position, drawing and the active
// flag together. That one call moves a shot first, then either draws it or frees its slot, so the
// bounds apply to the new position. The last test feeds it from FireShipA instead of by hand.
class Shots : public StageTest {};

TEST_F(Shots, MovedThenDrawnOrRemoved) {
  struct Case {
    const char* what;
    int32_t x, y, vx, vy, h;
    int16_t active;
    int32_t wantX, wantY;
    bool drawn, stays;
  };
  // Speeds are subtracted, so positive ones go up and left: from 100, 200 with 6, 13 to 94, 187.
  // At the top the height decides: -15 - 13 is -28, just out of sight for a shot 28 high.
  const Case cases[] = {
      {"up 13", 100, 200, 0, 13, 28, -1, 100, 187, true, true},
      {"diagonal up-left", 100, 200, 6, 13, 16, -1, 94, 187, true, true},
      {"still partly on screen at the top", 100, 0, 0, 13, 28, -1, 100, -13, true, true},
      {"gone once y reaches -height", 100, -15, 0, 13, 28, -1, 100, -28, false, false},
      {"down to 480 is kept", 100, 467, 0, -13, 28, -1, 100, 480, true, true},
      {"below 480 goes", 100, 468, 0, -13, 28, -1, 100, 481, false, false},
      {"side shot left of 0 goes at once", -5, 200, 0, 13, 28, -1, -5, 187, false, false},
      {"x 640 is kept", 640, 200, 0, 13, 28, -1, 640, 187, true, true},
      {"x 641 goes", 641, 200, 0, 13, 28, -1, 641, 187, false, false},
      {"only -1 counts as active", 100, 200, 0, 13, 28, 1, 100, 200, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the table, so that slot 3 alone can account for a draw.
    stage.playerShots.fill(PlayerShot{});
    PlayerShot& s = stage.playerShots[3];
    s.x = c.x, s.y = c.y, s.vx = c.vx, s.vy = c.vy, s.width = 7, s.height = c.h, s.kind = 0, s.active = c.active;
    back->calls.clear();
    StageSteps::PlayerShots();
    EXPECT_EQ(s.x, c.wantX);
    EXPECT_EQ(s.y, c.wantY);
    EXPECT_EQ(!back->Of("shot0").empty(), c.drawn);
    EXPECT_EQ(s.active != 0, c.stays);
  }
}

TEST_F(Shots, AShipANearTheLeftEdgeLosesItsSideShotInTheSameFrame) {
  stage.playerX = 5;
  stage.shotPower = 10;
  StageSteps::FireShipA();
  StageSteps::PlayerShots();
  // The left side shot started at x -10; the other three are out and drawn.
  EXPECT_EQ(ActiveShots().size(), 3u);
  EXPECT_EQ(back->Of("shot0").size(), 3u);
}

}  // namespace
