// Enemy fire: the patterns' shots, rings and lasers, and the aiming rule.
#include "stage/fire_patterns.h"

#include <cmath>

#include "platform/rounding.h"

namespace StageRules {

namespace {

// The lowest free slot at or after `from`, or kEnemyShotSlots when none is free.
// A volley passes on the slot after the one it took: every slot below it is busy.
int32_t FreeShotSlot(int32_t from) {
  for (int32_t i = from; i < kEnemyShotSlots; ++i) {
    if (stage.enemyShots[i].active == 0) return i;
  }
  return kEnemyShotSlots;
}

// Takes a free slot for one shot; returns its index or kEnemyShotSlots.
int32_t NewShot(int32_t from, double x, double y, int32_t picture, int32_t size) {
  int32_t slot = FreeShotSlot(from);
  if (slot == kEnemyShotSlots) return slot;
  EnemyShot& s = stage.enemyShots[slot];
  s.x = x;
  s.y = y;
  s.vx = 0;
  s.vy = 0;
  s.width = size;
  s.height = size;
  s.picture = picture;
  s.homingTime = 0;
  s.active = True16;
  s.grazed = False16;
  return slot;
}

void Ring(const FirePattern& fp, const Muzzle& m, int32_t count, int32_t stepAngle) {
  int32_t from = 0;
  for (int32_t k = 0; k < count; ++k) {
    // The angle numbers go to sine and cosine as they are, radians: the ring
    // spreads its shots irregularly rather than evenly.
    double a = static_cast<double>(k * stepAngle);
    int32_t slot = NewShot(from, m.x, m.y, fp.picture, fp.size);
    if (slot == kEnemyShotSlots) return;  // no free slot for this or any later shot
    stage.enemyShots[slot].vx = 3.0 * std::cos(a);
    stage.enemyShots[slot].vy = 3.0 * std::sin(a);
    from = slot + 1;
  }
}

}  // namespace

void AimAtShip(EnemyShot& shot, double step) {
  double tx = static_cast<double>(stage.playerX) + stage.hitOffsetX;
  double ty = static_cast<double>(stage.playerY) + stage.hitOffsetY;
  double dx = vb::RoundHalfEven(tx - shot.x);
  double dy = vb::RoundHalfEven(ty - shot.y);
  double adx = std::fabs(dx), ady = std::fabs(dy);
  if (ady < adx) {
    double n = vb::RoundHalfEven(adx / step);
    shot.vy = n == 0 ? 0.0 : ady / n;
    shot.vx = step;
  } else {
    // Also a target right on the shot: straight down.
    double n = vb::RoundHalfEven(ady / step);
    shot.vx = n == 0 ? 0.0 : adx / n;
    shot.vy = step;
  }
  if (dx < 0) shot.vx = -shot.vx;
  if (dy < 0) shot.vy = -shot.vy;
}

void FirePatternAt(int32_t p, const Muzzle& m) {
  if (p < 0 || p >= static_cast<int32_t>(firePatterns.size())) return;
  const FirePattern& fp = firePatterns[p];
  switch (fp.volley) {
    case Volley::None: return;
    case Volley::Aimed:
    case Volley::Homing: {
      int32_t slot = NewShot(0, m.x, m.y, fp.picture, fp.size);
      if (slot == kEnemyShotSlots) return;
      AimAtShip(stage.enemyShots[slot], 4.0);
      if (fp.volley == Volley::Homing) stage.enemyShots[slot].homingTime = kHomingFrames;
      return;
    }
    case Volley::Straight: {
      int32_t slot = NewShot(0, m.x, m.y, fp.picture, fp.size);
      if (slot != kEnemyShotSlots) stage.enemyShots[slot].vy = 4.0;
      return;
    }
    case Volley::Three: {
      constexpr double sideways[3] = {0.0, 3.0, -3.0};
      int32_t from = 0;
      for (double vx : sideways) {
        int32_t slot = NewShot(from, m.x, m.y, fp.picture, fp.size);
        if (slot == kEnemyShotSlots) return;
        stage.enemyShots[slot].vx = vx;
        stage.enemyShots[slot].vy = 4.0;
        from = slot + 1;
      }
      return;
    }
    case Volley::Ring36: Ring(fp, m, 36, 10); return;
    case Volley::Ring71: Ring(fp, m, 71, 5); return;
    case Volley::Laser: {
      int32_t slot = NewShot(0, m.laserX, m.laserY, kLaserPicture, 0);
      if (slot == kEnemyShotSlots) return;
      stage.enemyShots[slot].width = kLaserWidth;
      stage.enemyShots[slot].height = kLaserHeight;
      stage.enemyLaserTimer[slot] = kLaserWarning;
      stage.enemyLaserOwner[slot] = m.owner;
      stage.enemyLaserOffsetX[slot] = m.offsetX;
      stage.enemyLaserOffsetY[slot] = m.offsetY;
      return;
    }
  }
}

}  // namespace StageRules
