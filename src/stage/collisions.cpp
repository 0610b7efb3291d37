// Box tests, damage, the ship's loss in its three variants, and scoring a kill.
#include "stage/collisions.h"

#include <algorithm>
#include <limits>

#include "platform/rounding.h"
#include "shell/assets.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace StageRules {

namespace {

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Ship B's graze box is 70 wide, one less than its pickup box.
constexpr int32_t kGrazeWidthA = 34, kGrazeHeightA = 51;
constexpr int32_t kGrazeWidthB = 70, kGrazeHeightB = 58;

}  // namespace

bool Overlap(const Box& a, const Box& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Touch(const Box& a, const Box& b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

Box ShotBox(const PlayerShot& shot) {
  return {static_cast<double>(shot.x), static_cast<double>(shot.y), static_cast<double>(shot.width),
          static_cast<double>(shot.height)};
}

Box ShipHitBox() {
  return {static_cast<double>(stage.playerX) + stage.hitOffsetX, static_cast<double>(stage.playerY) + stage.hitOffsetY,
          static_cast<double>(stage.hitWidth), static_cast<double>(stage.hitHeight)};
}

Box ShipGrazeBox() {
  bool shipA = stage.shipType == 0;
  return {static_cast<double>(stage.playerX), static_cast<double>(stage.playerY),
          static_cast<double>(shipA ? kGrazeWidthA : kGrazeWidthB),
          static_cast<double>(shipA ? kGrazeHeightA : kGrazeHeightB)};
}

Box ShipPickupBox() {
  return {static_cast<double>(stage.playerX), static_cast<double>(stage.playerY),
          static_cast<double>(stage.pickupWidth), static_cast<double>(stage.pickupHeight)};
}

int32_t ShotDamage(int32_t hp, int32_t kind) {
  double m = kind >= 5 ? 5.0 : 1.0;  // the charged shots do five times the damage
  double factor = static_cast<double>(stage.attackLevel) * static_cast<double>(stage.damageFactor);
  return vb::RoundHalfEven(static_cast<double>(hp) - m * factor / 2.0 - 1.0);
}

int32_t BeamDamage(int32_t hp) {
  int64_t damage = 2 * static_cast<int64_t>(stage.attackLevel) * stage.damageFactor;
  return Clamp32(static_cast<int64_t>(hp) - damage);
}

void TakePlayerShots(const Box& target, int32_t& hp, int32_t& flash) {
  const auto& beams = stage.laserBeamSlot;
  for (int32_t j = 0; j < kPlayerShotSlots; ++j) {
    PlayerShot& shot = stage.playerShots[j];
    if (std::find(beams.begin(), beams.end(), j) != beams.end()) {
      // A beam reaches from the top of the screen down to its height field, so
      // only the target's top is compared; it hits in every frame of contact.
      bool hit = target.x + target.width > shot.x && shot.x + shot.width > target.x && target.y < shot.height;
      if (!hit) continue;
      hp = BeamDamage(hp);
      flash = 15;
      assets.SndHit.Restart();
      if (j == beams[0] || j == beams[1]) {
        stage.comboTimer = 240;
        stage.comboCount = vb::SatAdd(stage.comboCount, 1);
      }
      if (stage.comboCount >= 1) stage.comboTimer = 240;
    } else if (shot.active != 0) {
      if (!Overlap(ShotBox(shot), target)) continue;
      hp = ShotDamage(hp, shot.kind);
      flash = 15;
      if (shot.pierce == 0) shot.active = False16;
      assets.SndHit.Restart();
      if (stage.comboCount >= 1) stage.comboTimer = 240;
    }
  }
}

void ScoreKill(int32_t points) {
  stage.comboCount = stage.comboTimer == 0 ? 1 : vb::SatAdd(stage.comboCount, 1);
  stage.comboTimer = 240;
  int64_t multiplier = stage.comboCount / 10 + 1;
  stage.score = Clamp32(static_cast<int64_t>(stage.score) + points * multiplier);
}

void StartExplosion(int32_t x, int32_t y) {
  for (int32_t i = 0; i < kBlastSlots; ++i) {
    if (stage.blastTimer[i] != 0) continue;
    stage.blastX[i] = x;
    stage.blastY[i] = y;
    stage.blastTimer[i] = 30;
    return;
  }
}

void DropItem(int32_t x, int32_t y, int32_t type) {
  for (auto& item : stage.items) {
    if (item.type != 0) continue;
    item.x = x;
    item.y = y;
    item.type = type;
    return;
  }
}

}  // namespace StageRules

namespace StageSteps {

void ShipLoss(HitBy by) {
  if (stage.invulnTimer == 0) {
    assets.SndHit.Restart();
    if (stage.shieldLevel > 0) {
      // The barrier takes the hit; a rammed barrier breaks at once, and the boss's
      // body grants no invulnerability, so staying on it costs a level a frame.
      if (by == HitBy::EnemyBody) {
        stage.shieldLevel = 0;
      } else {
        stage.shieldLevel -= 1;
      }
      if (by != HitBy::BossBody) stage.invulnTimer = 60;
    } else {
      stage.livesLeft = vb::SatAdd(stage.livesLeft, -1);
      stage.invulnTimer = 60;
      stage.shotPower = vb::SatAdd(stage.shotPower, -5);
      if (by != HitBy::BossBody) {
        stage.attackLevel = vb::SatAdd(stage.attackLevel, -1);
        stage.speedLevel = vb::SatAdd(stage.speedLevel, -1);
      }
    }
  }
  stage.shotPower = std::max(stage.shotPower, 5);
  if (by == HitBy::BossBody) return;
  stage.attackLevel = std::max(stage.attackLevel, 1);
  stage.speedLevel = std::max(stage.speedLevel, by == HitBy::EnemyBody ? 2 : 1);
}

}  // namespace StageSteps
