// The rules of things that touch: the two box tests, the damage that player
// shots and beams do, the ship's loss when it is hit, and what a kill is worth.
// Enemies (UpdateEnemies) and the boss (UpdateBoss) share them.
#pragma once

#include <array>
#include <cstdint>

#include "stage/stage_state.h"

namespace StageRules {

// A box by its top-left corner and size, in screen pixels.
struct Box {
  double x = 0, y = 0, width = 0, height = 0;
};

// Strict on all four sides: boxes that only share an edge do not overlap.
inline bool Overlap(const Box& a, const Box& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
// Inclusive on all four sides: shared edges count.
inline bool Touch(const Box& a, const Box& b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

// A player shot's (or beam's) box from its record.
inline Box ShotBox(const PlayerShot& shot) {
  return {static_cast<double>(shot.x), static_cast<double>(shot.y), static_cast<double>(shot.width),
          static_cast<double>(shot.height)};
}

// Player shots 0..200 as a step that tests them against many targets sees them. Made
// once at the start of the step, since the collision steps change the shots' active
// flags but never their places or sizes.
struct ShotBoxes {
  typedef int32_t Lanes __attribute__((vector_size(16)));  // four edges at a time
  static constexpr int32_t kGroups = (kPlayerShotSlots + 3) / 4;

  std::array<Box, kPlayerShotSlots> box;
  std::array<bool, kPlayerShotSlots> beam;  // the slot is one of the five laserBeamSlot values
  // The whole-pixel edges (right and bottom exclusive) of the shots that take part, four
  // to a group; a slot that does not (or the groups' padding) has a left edge no box reaches.
  // whole is false when some edge lies beyond the range these tests cover.
  bool whole = false;
  std::array<Lanes, kGroups> left, top, right, bottom;
};
// Which player shots take part: shooting down enemy shots takes the active ones and the
// slots of beams 0 and 1; hitting enemies and the boss takes the active ones that are no beam.
enum class ShotsFor { WipeOut, Hits };
void MakeShotBoxes(ShotBoxes& out, ShotsFor use);
// False only when no shot that takes part overlaps the box (at the step's start), all
// 201 tested a few at a time; true sends the caller to the exact test, shot by shot.
bool MayOverlapAny(const ShotBoxes& shots, const Box& target);

// The ship's small hit box, its graze box and its pickup box, from the ship's values.
Box ShipHitBox();
Box ShipGrazeBox();
Box ShipPickupBox();

// hp after a normal or charged shot of this kind: hp - m * attackLevel * damageFactor / 2 - 1,
// halves to even (m = 5 for the charged kinds 5 and up). Saturates instead of overflowing.
int32_t ShotDamage(int32_t hp, int32_t kind);
// hp after one frame of a laser beam: hp - 2 * attackLevel * damageFactor, saturating.
int32_t BeamDamage(int32_t hp);

// Player shots 0..200 against a target box, as enemies and the boss take them.
// Beams (laserBeamSlot, active or not) hit when they cover the box's columns and
// reach below its top; other active shots when their box overlaps. Lowers hp,
// sets flash to 15, uses up non-piercing shots, plays the hit sound, feeds the combo.
// This form, for a single target (the boss), tests shot after shot at once.
void TakePlayerShots(const Box& target, int32_t& hp, int32_t& flash);
// The same with the shots' boxes made beforehand by MakeShotBoxes in this step, for a
// step of many targets: the filter turns away a target that nothing touches.
void TakePlayerShots(const Box& target, const ShotBoxes& shots, int32_t& hp, int32_t& flash);

// A kill: the combo count grows (or restarts at 1), its timer is renewed, and the
// score grows by points times (comboCount / 10 + 1), clamped to the 32-bit range.
void ScoreKill(int32_t points);

// The first free explosion slot shows an explosion with its top-left at (x, y); none when all are busy.
void StartExplosion(int32_t x, int32_t y);
// The first free item slot gets an item of this type at (x, y); lost when all are busy.
void DropItem(int32_t x, int32_t y, int32_t type);

}  // namespace StageRules
