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
  int32_t type, move, x, hp, stop, stopY, stopTime;
};

// In play order: a kind outside 0..2 moves as the slot's previous occupant left it.
constexpr Case kCases[] = {
    // type move    x  hp stop  stopY stopTime
    {0, 0, 100, 5, 0, 0, 0},      // slow, straight down
    {1, 0, 300, 5, 0, 0, 0},      // fast
    {2, 1, 400, 5, 0, 0, 0},      // turns left below the line and leaves by the left side
    {3, 2, 200, 5, 0, 0, 0},      // turns right, fast
    {8, 3, 200, 5, 0, 0, 0},      // keeps the fast rightward movement of the one before
    {4, 1, 5, 5, 0, 0, 0},        // turns left at the left edge
    {9, 2, 611, 5, 0, 0, 0},      // turns right at the right edge
    {5, 4, 300, 5, 0, 0, 0},      // keeps it again
    {6, 0, 100, 5, 1, 100, 45},   // halts at 100 for 45 frames, then moves on
    {7, 1, 300, 5, 1, 200, 1},    // halts one frame below the line, then turns
    {2, 0, 50, 5, 1, -100, 10},   // halts at once: already below its halt line
    {0, 2, 500, 5, 1, 600, 30},   // never reaches its halt line
    {1, 0, 641, 5, 0, 0, 0},      // beyond the right side: gone in its first frame
    {3, 0, 100, 0, 0, 0, 0},      // no hit points: destroyed in its first frame
    {6, 5, 100, 0, 0, 0, 0},      // the same, keeping the movement it found
    {2, 1, 300, 5, 1, 60, 0},     // a halt of no time: holds the slot for good
};

Row EnemyRow(const Case& c) { return {1, 1, c.x, c.type, c.move, 100, c.hp, kSlot, 0, c.stop, c.stopY, c.stopTime}; }

class EnemyPathTest : public StageTest {
 protected:
  // The frames after its entry in which rows still find the slot taken, by the
  // game's own row and movement steps.
  int64_t GameStay(const Row& row) {
    stage.stageTable[0] = row;
    stage.stageTable[1] = Row{};
    stage.scriptCursor = -1;
    stage.stageFrame = row[0];
    StageSteps::CarryOutDueRows();
    EXPECT_NE(stage.enemies[kSlot].active, 0) << "the row put no enemy in";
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
