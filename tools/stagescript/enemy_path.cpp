#include "enemy_path.h"

#include "shell/asset_table.h"
#include "stage/enemy_rules.h"

namespace EnemyPath {
namespace {

// Beyond this many steps an enemy is taken to stay for good: a moving one leaves
// the 640 x 480 screen within a few hundred frames.
constexpr int64_t kMovementLimit = 100000;

struct Size {
  int32_t width, height;
};

// EnemySize of a type 0..9: types 2k and 2k + 1 share a picture.
Size EnemySizeOf(int32_t type) {
  const auto& pair = enemyPictures[static_cast<size_t>(type / 2)];
  return {pair.sizeWidth, pair.sizeHeight};
}

}  // namespace

Stay Follow(const ScriptParser::Row& row, const Leftover& previous) {
  const int32_t type = row[3], move = row[4], hp = row[6];
  Stay stay;
  stay.leftover = previous;
  // The game puts no enemy in for a type without a table entry: nothing holds the slot.
  if (type < 0 || type >= StageRules::kEnemyTypes) {
    stay.frames = -1;
    return stay;
  }
  if (move >= 0 && move <= 2) stay.leftover = {StageRules::EnemySpeed(type), 0.0};
  // Destroyed in its first frame; any later row finds the slot free.
  if (hp <= 0) return stay;

  const Size size = EnemySizeOf(type);
  double x = row[2], y = -size.height;
  double& speed = stay.leftover.speed;
  double& vx = stay.leftover.vx;
  bool halting = row[9] != 0;
  const int32_t haltY = row[10];
  int64_t haltTime = row[11];

  int64_t frame = 0;  // frames since it came; a halt passes many in one step
  for (int64_t step = 0; step < kMovementLimit; ++step, ++frame) {
    if (!halting || y < haltY) {
      y += speed;
      x += vx;
    } else if (haltTime <= 0) {
      // Counts down below 0 and never meets 0 again: halted for good.
      stay.frames = kForever;
      return stay;
    } else {
      // Halted for haltTime frames in all, nothing of it changing meanwhile.
      frame += haltTime - 1;
      haltTime = 0;
      halting = false;
    }
    if (move == 1 && y > StageRules::kTurnLine) vx = -speed;
    if (move == 2 && y > StageRules::kTurnLine) vx = speed;
    if (StageRules::EnemyHasLeft(x, y, size.width, size.height)) {
      stay.frames = frame;
      return stay;
    }
  }
  stay.frames = kForever;
  return stay;
}

}  // namespace EnemyPath
