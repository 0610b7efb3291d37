// Helpers that the player's weapons share: slots of the playerShots table.
#pragma once

#include <cstdint>

#include "stage/stage_state.h"

namespace StageSteps {

// Shots fly up at 13 pixels a frame (vy is subtracted from y), down at -13.
constexpr int32_t kShotUp = 13;
constexpr int32_t kShotDown = -13;

// The first slot whose active flag is 0, or -1 when the table is full.
int32_t FirstFreeShot();

// One projectile of a volley, at an offset from the ship.
struct ShotLayout {
  int32_t dx, dy, vx, vy, width, height, kind;
  bool pierce;
};

// Puts the shot into slot `slot` at (playerX + dx, playerY + dy).
void PlaceShot(int32_t slot, const ShotLayout& layout);
// Puts the shot into the first free slot; returns that slot, or -1 when none was free.
int32_t AddShot(const ShotLayout& layout);

}  // namespace StageSteps
