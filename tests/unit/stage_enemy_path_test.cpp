// The script checker's enemy paths against the game's own movement: the same
// rows, one after another in one slot, hold the slot for the same frames.
#include <string>

#include "enemy_path.h"
#include "stage_enemy_fixture.h"

namespace enemytest {
namespace {

using Row = std::array<int32_t, kStageColumns>;

// Beyond this many frames the game's enemy is taken to stay: every moving case
// here leaves within a few hundred.
constexpr int64_t kStayLimit = 20000;
constexpr int32_t kSlot = 7;

struct Case {
  int32_t type = 0, move = 0, x = 0, hp = 5;
  int32_t stop = 0, stopY = 0, stopTime = 0;
};

// In play order: a kind outside 0..2 moves as the slot's previous occupant left it.
constexpr Case kCases[] = {
    {.type = 0, .move = 0, .x = 100},                                           // slow, straight down
    {.type = 1, .move = 0, .x = 300},                                           // fast
    {.type = 2, .move = 1, .x = 400},                                           // turns left, leaves by the left side
    {.type = 3, .move = 2, .x = 200},                                           // turns right, fast
    {.type = 8, .move = 3, .x = 200},                                           // keeps the fast rightward movement
    {.type = 4, .move = 1, .x = 5},                                             // turns left at the left edge
    {.type = 9, .move = 2, .x = 611},                                           // turns right at the right edge
    {.type = 5, .move = 4, .x = 300},                                           // keeps it again
    {.type = 10, .move = 0, .x = 300},                                          // no such type: no enemy comes
    {.type = 6, .move = 0, .x = 100, .stop = 1, .stopY = 100, .stopTime = 45},  // halts 45 frames, moves on
    {.type = 7, .move = 1, .x = 300, .stop = 1, .stopY = 200, .stopTime = 1},   // halts below the line, turns
    {.type = 2, .move = 0, .x = 50, .stop = 1, .stopY = -100, .stopTime = 10},  // halts at once
    {.type = 0, .move = 2, .x = 500, .stop = 1, .stopY = 600, .stopTime = 30},  // never reaches its halt line
    {.type = 1, .move = 0, .x = 641},                                           // beyond the right side: gone at once
    {.type = 3, .move = 0, .x = 100, .hp = 0},                                  // no hit points: destroyed at once
    {.type = 6, .move = 5, .x = 100, .hp = 0},                                  // the same, keeping its movement
    {.type = 2, .move = 1, .x = 300, .stop = 1, .stopY = 60, .stopTime = 0},    // a halt of no time: stays for good
};

Row EnemyRow(const Case& c) { return {1, 1, c.x, c.type, c.move, 100, c.hp, kSlot, 0, c.stop, c.stopY, c.stopTime}; }

class EnemyPathTest : public StageTest {
 protected:
  // The frames after its entry in which rows still find the slot taken, by the
  // game's own row and movement steps (-1 when the row put no enemy in).
  int64_t GameStay(const Row& row) {
    stage.stageTable[0] = row;
    stage.stageTable[1] = Row{};
    stage.scriptCursor = -1;
    stage.stageFrame = row[0];
    StageSteps::CarryOutDueRows();
    if (stage.enemies[kSlot].active == 0) return -1;
    for (int64_t n = 1; n <= kStayLimit; ++n) {
      StageSteps::UpdateEnemies();
      if (stage.enemies[kSlot].active == 0) return n - 1;
    }
    return EnemyPath::kForever;
  }
};

TEST_F(EnemyPathTest, CheckerPathsHoldTheSlotAsLongAsTheGamesMovement) {
  PlaceShip(-5000, -5000);  // out of every path: no ramming
  EnemyPath::Leftover left;
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Row row = EnemyRow(kCases[i]);
    const EnemyPath::Stay stay = EnemyPath::Follow(row, left);
    const int64_t game = GameStay(row);
    EXPECT_EQ(stay.frames, game) << "case " << i;
    const Enemy& e = stage.enemies[kSlot];
    if (game != EnemyPath::kForever) {
      EXPECT_EQ(stay.leftover.speed, e.speed) << "case " << i;
      EXPECT_EQ(stay.leftover.vx, e.vx) << "case " << i;
    }
    left = stay.leftover;
  }
}

}  // namespace
}  // namespace enemytest
