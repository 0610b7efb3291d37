// The thirteen enemy fire patterns, the aiming rule, and the search for free shot slots.
#pragma once

#include <array>
#include <cstdint>

#include "stage/stage_state.h"

namespace StageRules {

enum class Volley : uint8_t { None, Aimed, Straight, Three, Ring36, Ring71, Homing, Laser };

struct FirePattern {
  Volley volley;
  int32_t picture;  // SurfEnemyShot entry, 13 for a laser
  int32_t size;     // square shot size; a laser is 39 x 480
};

// Indexed by the pattern number; 4, 5 and 6 fire as 1, 2 and 3 with the second picture.
constexpr std::array<FirePattern, 14> firePatterns{{
    // volley, picture, size
    {Volley::None, 0, 0},
    {Volley::Aimed, 0, 6},
    {Volley::Straight, 0, 6},
    {Volley::Three, 0, 6},
    {Volley::Aimed, 1, 6},
    {Volley::Straight, 1, 6},
    {Volley::Three, 1, 6},
    {Volley::Ring36, 0, 6},
    {Volley::Ring36, 1, 6},
    {Volley::Ring71, 0, 6},
    {Volley::Ring71, 1, 6},
    {Volley::Homing, 2, 9},
    {Volley::Homing, 3, 9},
    {Volley::Laser, 13, 0},
}};

// The numbers a script may fire: every row of the table after the first.
constexpr int32_t kFirstFirePattern = 1;
constexpr int32_t kLastFirePattern = static_cast<int32_t>(firePatterns.size()) - 1;
// The number of the pattern that fires a laser.
constexpr int32_t kLaserPattern = [] {
  for (size_t p = 0; p < firePatterns.size(); ++p)
    if (firePatterns[p].volley == Volley::Laser) return static_cast<int32_t>(p);
  return -1;
}();

constexpr int32_t kLaserPicture = 13;
constexpr int32_t kLaserWidth = 39, kLaserHeight = 480;
constexpr int32_t kLaserWarning = 30;  // frames in which a laser only shows its circles
constexpr int32_t kLaserEnd = -120;    // a laser ends when its timer falls below this
constexpr int32_t kHomingFrames = 150;
constexpr int32_t kBossOwner = -1;  // enemyLaserOwner of a laser that hangs under the boss

// Where a volley comes from. Shots start at (x, y); a laser starts at (laserX,
// laserY) and hangs under enemy slot `owner`, or under the boss (owner -1) at the
// offset (offsetX, offsetY) from its top-left corner.
struct Muzzle {
  double x = 0, y = 0;
  double laserX = 0, laserY = 0;
  int32_t owner = kBossOwner;
  int32_t offsetX = 0, offsetY = 0;
};

// Fires pattern p (1..13; any other number fires nothing). Each shot takes the
// lowest free slot; a shot without a free slot is not fired.
void FirePatternAt(int32_t p, const Muzzle& muzzle);

// Sets the shot's velocity towards the ship's hit point: the larger distance at
// `step` pixels a frame, the smaller in proportion (halves to even throughout).
void AimAtShip(EnemyShot& shot, double step);

}  // namespace StageRules
