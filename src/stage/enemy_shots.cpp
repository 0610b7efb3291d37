// Enemy shots: steering (homing shots, hanging lasers), hits on the ship,
// grazing, being shot down, movement and removal; and their drawing.
#include <algorithm>
#include <cmath>

#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "platform/platform.h"
#include "platform/rounding.h"
#include "shell/assets.h"
#include "stage/collisions.h"
#include "stage/fire_patterns.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace {

using StageRules::Box;
using StageRules::kBossOwner;
using StageRules::kLaserPicture;

constexpr int32_t kYellow = 0xFFFF, kRed = 0xFF;

// Homing shots follow the ship; a laser is placed under its owner (or the boss)
// and counts down, and ends with its owner or its time.
void Steer(int32_t i) {
  EnemyShot& s = stage.enemyShots[i];
  if ((s.picture == 2 || s.picture == 3) && s.homingTime > 0) {
    StageRules::AimAtShip(s, stage.speedLevel);
    s.homingTime -= 1;
    return;
  }
  if (s.picture != kLaserPicture) return;
  int32_t owner = stage.enemyLaserOwner[i];
  if (owner == kBossOwner) {
    const Enemy& boss = stage.enemies[kBossSlot];
    s.x = stage.enemyLaserOffsetX[i] + boss.x - 19;
    s.y = stage.enemyLaserOffsetY[i] + boss.y - 19;
  } else {
    // Only "#TSHOT" rows of slots 0..200 make an owner; any other number has none.
    bool known = owner >= 0 && owner < kBossSlot;
    const Enemy& e = stage.enemies[known ? owner : 0];
    if (!known || e.active == 0) {
      s.active = False16;  // its turn still goes on to the hit tests
      return;
    }
    const Size2& size = assets.EnemySize[e.type];
    s.x = e.x + size.width / 2 - 19;  // centred under the owner
    s.y = e.y + size.height;
  }
  stage.enemyLaserTimer[i] = vb::SatAdd(stage.enemyLaserTimer[i], -1);
  if (stage.enemyLaserTimer[i] < StageRules::kLaserEnd) s.active = False16;
}

// Player shots 0..200 that are active, and the first two beams, shoot down the
// enemy shot when they overlap it; non-piercing ones are used up doing so.
void WipeOut(EnemyShot& s, const Box& shotBox, const StageRules::ShotBoxes& shots) {
  if (!StageRules::MayOverlapAny(shots, shotBox)) return;
  int32_t beam0 = stage.laserBeamSlot[0], beam1 = stage.laserBeamSlot[1];
  for (int32_t j = 0; j < kPlayerShotSlots; ++j) {
    PlayerShot& p = stage.playerShots[j];
    if (p.active == 0 && j != beam0 && j != beam1) continue;
    if (!StageRules::Overlap(shots.box[j], shotBox)) continue;
    s.active = False16;
    if (p.pierce == 0) p.active = False16;
  }
}

void TakeTurn(int32_t i, const StageRules::ShotBoxes& shots) {
  EnemyShot& s = stage.enemyShots[i];
  Steer(i);
  Box shotBox{s.x, s.y, static_cast<double>(s.width), static_cast<double>(s.height)};
  bool laser = s.picture == kLaserPicture;
  // A laser in its warning phase can neither hit nor be grazed.
  if (!laser || stage.enemyLaserTimer[i] < 0) {
    if (StageRules::Overlap(shotBox, StageRules::ShipHitBox())) {
      if (!laser) s.active = False16;  // a laser stays and hits again next frame
      StageSteps::ShipLoss(StageSteps::HitBy::EnemyShot);
    } else if (stage.laserActive == 0 && StageRules::Overlap(shotBox, StageRules::ShipGrazeBox())) {
      if (s.grazed == 0) {
        stage.laserGauge = vb::SatAdd(stage.laserGauge, 1 + static_cast<int32_t>(std::floor(3.0 * plat::Rnd())));
      }
      s.grazed = True16;
      stage.laserGauge = std::min(stage.laserGauge, 100);
    } else {
      // Leaving the box (or the ship's laser) clears the mark: the next pass grazes again.
      s.grazed = False16;
    }
  }
  // Only the plain pictures 0 and 2 can be shot down.
  if (s.picture == 0 || s.picture == 2) WipeOut(s, shotBox, shots);
}

plat::FieldRegistrar activeEnemyShotsField("activeEnemyShots", std::function<double()>([] {
                                             return static_cast<double>(
                                                 std::count_if(stage.enemyShots.begin(), stage.enemyShots.end(),
                                                               [](const EnemyShot& s) { return s.active != 0; }));
                                           }),
                                           {0, kEnemyShotSlots});

}  // namespace

namespace StageSteps {

void UpdateEnemyShots() {
  StageRules::ShotBoxes shots;
  StageRules::MakeShotBoxes(shots, StageRules::ShotsFor::WipeOut);
  for (int32_t i = 0; i < kEnemyShotSlots; ++i) {
    if (stage.enemyShots[i].active != 0) TakeTurn(i, shots);
  }
  for (auto& s : stage.enemyShots) {
    if (s.active == 0) continue;
    s.x += s.vx;
    s.y += s.vy;
    if (s.x < -10 || s.y < -10 || s.y > 480 || s.x > 640) s.active = False16;
  }
}

void DrawEnemyShots() {
  const dx::SurfacePtr& back = devices.SurfBack;
  if (!back) return;
  for (int32_t i = 0; i < kEnemyShotSlots; ++i) {
    const EnemyShot& s = stage.enemyShots[i];
    if (s.active == 0) continue;
    int32_t x = vb::RoundHalfEven(s.x), y = vb::RoundHalfEven(s.y);
    if (s.picture != kLaserPicture) {
      // The plain copy, not the clipped one: a shot partly off the screen is not drawn.
      if (s.picture >= 0 && s.picture < static_cast<int32_t>(assets.SurfEnemyShot.size())) {
        back->BltFast(x, y, assets.SurfEnemyShot[s.picture], DR7Mdl::MakeRect(0, 0, s.width, s.height),
                      dx::DDBLTFAST_SRCCOLORKEY);
      }
      continue;
    }
    int32_t t = stage.enemyLaserTimer[i];
    if (t < 0) {
      const dx::SurfacePtr& beam = stage.frameInPeriod % 2 == 0 ? assets.SurfEnemyLaser : assets.SurfEnemyLaserL;
      DR7Mdl::ClippingBltFast(back, x, y, beam,
                              DR7Mdl::MakeRect(0, 0, StageRules::kLaserWidth, StageRules::kLaserHeight),
                              dx::DDBLTFAST_SRCCOLORKEY);
      continue;
    }
    // The warning: two circles closing in on where the beam will come from.
    int32_t cx, cy, r1, r2;
    int32_t owner = stage.enemyLaserOwner[i];
    if (owner == kBossOwner) {
      cx = vb::RoundHalfEven(s.x + 19);
      cy = y;
      r1 = 4 * t + 1;  // t runs 29..0 here: the warning's frames
      r2 = 4 * t + 6;
    } else {
      const Enemy& e = stage.enemies[owner >= 0 && owner < kBossSlot ? owner : 0];
      const Size2& size = assets.EnemySize[e.type];
      cx = vb::RoundHalfEven(e.x + size.width / 2.0);  // the owner's centre
      cy = vb::RoundHalfEven(s.y - size.height / 2.0);
      r1 = 2 * t + 1;
      r2 = 2 * t + 6;
    }
    back->SetForeColor(kYellow);
    back->DrawCircle(cx, cy, r1);
    back->SetForeColor(kRed);
    back->DrawCircle(cx, cy, r2);
  }
}

}  // namespace StageSteps
