// Normal fire: the control with its cooldown, and the volleys of both ships.
#include <iterator>

#include "shell/assets.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"
#include "stage/weapons.h"

namespace StageSteps {

int32_t FirstFreeShot() {
  for (int32_t i = 0; i < kPlayerShotSlots; ++i)
    if (stage.playerShots[i].active == 0) return i;
  return -1;
}

void PlaceShot(int32_t slot, const ShotLayout& layout) {
  PlayerShot& shot = stage.playerShots[slot];
  shot.x = stage.playerX + layout.dx;
  shot.y = stage.playerY + layout.dy;
  shot.vx = layout.vx;
  shot.vy = layout.vy;
  shot.width = layout.width;
  shot.height = layout.height;
  shot.kind = layout.kind;
  shot.pierce = layout.pierce ? True16 : False16;
  shot.active = True16;
}

int32_t AddShot(const ShotLayout& layout) {
  const int32_t slot = FirstFreeShot();
  if (slot >= 0) PlaceShot(slot, layout);
  return slot;
}

namespace {

// One line of a volley table: the shot joins the volley while minPower <= shotPower < belowPower.
struct VolleyShot {
  int32_t minPower, belowPower;
  ShotLayout layout;
};

constexpr int32_t kAlways = 1000;  // no upper bound of power

// Ship A's volley in firing order; the first main shot (index 4) sounds. A
// shot joins while min <= shotPower < below.
// clang-format off
constexpr VolleyShot kVolleyA[] = {
//   min    below    dx   dy  vx         vy   w   h  kind  pierce
    { 30, kAlways, { 15,  33,  0, kShotDown,  7, 28,    4,   true}},  // rear pair
    { 30, kAlways, { 12,  33,  0, kShotDown,  7, 28,    4,   true}},
    { 25, kAlways, {  0,  33,  1, kShotDown,  7, 28,    4,   true}},  // rear, spreading
    { 25, kAlways, { 27,  33, -1, kShotDown,  7, 28,    4,   true}},
    {  0, kAlways, {  5,  13,  0,   kShotUp,  7, 28,    0,  false}},  // the two main shots
    {  0, kAlways, { 23,  13,  0,   kShotUp,  7, 28,    0,  false}},
    { 10,      20, {-15,  23,  0,   kShotUp,  7, 28,    0,  false}},  // side shots
    { 10,      20, { 42,  23,  0,   kShotUp,  7, 28,    0,  false}},
    { 20, kAlways, {-15,  13,  0,   kShotUp,  7, 28,    3,   true}},  // side shots, piercing and higher
    { 20, kAlways, { 42,  13,  0,   kShotUp,  7, 28,    3,   true}},
    { 20, kAlways, { 14,   0,  0,   kShotUp,  7, 28,    3,   true}},  // centre
    { 15, kAlways, {  0,  33,  6,   kShotUp,  7, 16,    2,  false}},  // diagonals up
    { 15, kAlways, { 27,  33, -6,   kShotUp,  7, 16,    1,  false}},
    { 15, kAlways, {-20,  33,  6,   kShotUp,  7, 16,    2,  false}},
    { 15, kAlways, { 47,  33, -6,   kShotUp,  7, 16,    1,  false}},
    { 21, kAlways, {  0,  33,  6, kShotDown,  7, 16,    1,  false}},  // diagonals down
    { 21, kAlways, { 27,  33, -6, kShotDown,  7, 16,    2,  false}},
    { 21, kAlways, {-20,  33,  6, kShotDown,  7, 16,    1,  false}},
    { 21, kAlways, { 47,  33, -6, kShotDown,  7, 16,    2,  false}},
};
// clang-format on
constexpr int32_t kSoundingShotA = 4;

// Ship B's volley: every shot kind 0, 7 x 28, up; the first one sounds.
// clang-format off
constexpr VolleyShot kVolleyB[] = {
//   min    below    dx   dy  vx         vy   w   h  kind  pierce
    {  5, kAlways, { 25,   0,  0,   kShotUp,  7, 28,    0,  false}},
    {  5, kAlways, { 40,   0,  0,   kShotUp,  7, 28,    0,  false}},
    { 10, kAlways, { 33,  -5,  0,   kShotUp,  7, 28,    0,  false}},
    { 10, kAlways, { 15,   5,  0,   kShotUp,  7, 28,    0,  false}},
    { 10, kAlways, { 50,   5,  0,   kShotUp,  7, 28,    0,  false}},
    { 15, kAlways, {  5,  10,  0,   kShotUp,  7, 28,    0,  false}},
    { 15, kAlways, { 60,  10,  0,   kShotUp,  7, 28,    0,  false}},
    { 20, kAlways, { -5,  15,  0,   kShotUp,  7, 28,    0,  false}},
    { 20, kAlways, { 70,  15,  0,   kShotUp,  7, 28,    0,  false}},
    { 25, kAlways, {-15,  20,  0,   kShotUp,  7, 28,    0,  false}},
    { 25, kAlways, { 80,  20,  0,   kShotUp,  7, 28,    0,  false}},
};
// clang-format on

bool InVolley(const VolleyShot& v) { return v.minPower <= stage.shotPower && stage.shotPower < v.belowPower; }

}  // namespace

void FireShipA() {
  const int32_t power = stage.shotPower;
  stage.fireCooldown = power >= 30 ? 6 : power >= 10 ? 7 : 8;
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kVolleyA)); ++i) {
    if (!InVolley(kVolleyA[i])) continue;
    const int32_t slot = AddShot(kVolleyA[i].layout);
    if (i == kSoundingShotA && slot >= 0) assets.SndShot[slot].Restart();
  }
}

void FireShipB() {
  const int32_t power = stage.shotPower;
  stage.fireCooldown = power >= 30 ? 2 : power >= 25 ? 3 : power >= 15 ? 4 : 6;
  stage.damageFactor = power >= 30 ? 2 : 1;
  bool first = true;
  for (const VolleyShot& v : kVolleyB) {
    if (!InVolley(v)) continue;
    if (first) {
      // The sound restarts once for every slot looked at while the first shot
      // searches, so it sounds even when the table is full.
      first = false;
      for (int32_t i = 0; i < kPlayerShotSlots; ++i) {
        assets.SndShot[i].Restart();
        if (stage.playerShots[i].active == 0) {
          PlaceShot(i, v.layout);
          break;
        }
      }
      continue;
    }
    AddShot(v.layout);
  }
}

void NormalFire(const ShipControls& c) {
  // Letting go shortens the wait to one frame, so tapping fires every second frame.
  if (!c.fire && stage.fireCooldown > 1) stage.fireCooldown = 1;
  // `charging` still holds the previous frame's value here: the charge step comes later.
  if (c.fire && stage.fireCooldown <= 0 && stage.laserActive == 0 && stage.charging == 0) {
    if (stage.shipType == 0) {
      FireShipA();
    } else {
      FireShipB();
    }
  }
}

}  // namespace StageSteps
