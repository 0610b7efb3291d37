// How an enemy comes down the screen and when it has left: the rules that the
// game's movement, the script checker's paths and the stage generator (through
// the table the build writes from this header) all follow.
#pragma once

#include <cstdint>

namespace StageRules {

constexpr int32_t kEnemyTypes = 10;               // types 0..9; types 2k and 2k + 1 share a picture
constexpr double kSlowSpeed = 2, kFastSpeed = 4;  // pixels a frame down: even types, odd types
constexpr double kTurnLine = 140;                 // movement kinds 1 and 2 turn below this y
constexpr int32_t kPlayfieldWidth = 640, kPlayfieldHeight = 480;
constexpr int32_t kLeaveAbove = 150;  // an enemy this far above the top has left

// The downward speed that movement kinds 0, 1 and 2 give an enemy of this type.
constexpr double EnemySpeed(int32_t type) { return type % 2 != 0 ? kFastSpeed : kSlowSpeed; }

// True once an enemy of this size at (x, y) has left: below the bottom, far
// above the top, or wholly beyond either side.
constexpr bool EnemyHasLeft(double x, double y, int32_t width, int32_t height) {
  return y > kPlayfieldHeight || y + height < -kLeaveAbove || x > kPlayfieldWidth || x + width < 0;
}

}  // namespace StageRules
