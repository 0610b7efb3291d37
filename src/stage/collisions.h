// The rules of things that touch: the two box tests, the damage that player
// shots and beams do, the ship's loss when it is hit, and what a kill is worth.
// Enemies (UpdateEnemies) and the boss (UpdateBoss) share them.
#pragma once

#include <cstdint>

#include "stage/stage_state.h"

namespace StageRules {

// A box by its top-left corner and size, in screen pixels.
struct Box {
  double x = 0, y = 0, width = 0, height = 0;
};

// Strict on all four sides: boxes that only share an edge do not overlap.
bool Overlap(const Box& a, const Box& b);
// Inclusive on all four sides: shared edges count.
bool Touch(const Box& a, const Box& b);

// A player shot's (or beam's) box from its record.
Box ShotBox(const PlayerShot& shot);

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
void TakePlayerShots(const Box& target, int32_t& hp, int32_t& flash);

// A kill: the combo count grows (or restarts at 1), its timer is renewed, and the
// score grows by points times (comboCount / 10 + 1), clamped to the 32-bit range.
void ScoreKill(int32_t points);

// The first free explosion slot shows an explosion with its top-left at (x, y); none when all are busy.
void StartExplosion(int32_t x, int32_t y);
// The first free item slot gets an item of this type at (x, y); lost when all are busy.
void DropItem(int32_t x, int32_t y, int32_t type);

}  // namespace StageRules
