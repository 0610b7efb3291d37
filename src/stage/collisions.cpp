// Box tests, damage, the ship's loss in its three variants, and scoring a kill.
#include "stage/collisions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>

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

namespace {

// The range of whole-pixel edges the filter takes: well inside 32 bits, so that no edge
// of a box that takes part reaches the left edge of one that does not.
constexpr int64_t kEdgeLimit = int64_t{1} << 30;
constexpr int32_t kOut = std::numeric_limits<int32_t>::max();

bool WithinLimit(int64_t v) { return v >= -kEdgeLimit && v <= kEdgeLimit; }
// Also false for NaN.
bool WithinLimit(double v) { return v >= -static_cast<double>(kEdgeLimit) && v <= static_cast<double>(kEdgeLimit); }

}  // namespace

void MakeShotBoxes(ShotBoxes& out, ShotsFor use) {
  const auto& beams = stage.laserBeamSlot;
  out.whole = true;
  for (int32_t g = 0; g < ShotBoxes::kGroups; ++g) {
    for (int32_t lane = 0; lane < 4; ++lane) {
      const int32_t j = 4 * g + lane;
      out.left[g][lane] = kOut;
      out.top[g][lane] = out.right[g][lane] = out.bottom[g][lane] = 0;
      if (j >= kPlayerShotSlots) continue;
      const PlayerShot& shot = stage.playerShots[j];
      out.box[j] = ShotBox(shot);
      out.beam[j] = std::find(beams.begin(), beams.end(), j) != beams.end();
      const bool part = use == ShotsFor::WipeOut ? shot.active != 0 || j == beams[0] || j == beams[1]
                                                 : shot.active != 0 && !out.beam[j];
      if (!part) continue;
      const int64_t right = int64_t{shot.x} + shot.width, bottom = int64_t{shot.y} + shot.height;
      if (!WithinLimit(int64_t{shot.x}) || !WithinLimit(int64_t{shot.y}) || !WithinLimit(right) ||
          !WithinLimit(bottom)) {
        out.whole = false;
        continue;
      }
      out.left[g][lane] = shot.x;
      out.top[g][lane] = shot.y;
      out.right[g][lane] = static_cast<int32_t>(right);
      out.bottom[g][lane] = static_cast<int32_t>(bottom);
    }
  }
}

bool MayOverlapAny(const ShotBoxes& shots, const Box& target) {
  if (!shots.whole) return true;
  // Against whole-pixel edges n the target's edges round outwards without changing a
  // result: n < x exactly when n < ceil(x), and x < n exactly when floor(x) < n.
  const double left = std::floor(target.x), top = std::floor(target.y);
  const double right = std::ceil(target.x + target.width), bottom = std::ceil(target.y + target.height);
  if (!WithinLimit(left) || !WithinLimit(top) || !WithinLimit(right) || !WithinLimit(bottom)) return true;
  const ShotBoxes::Lanes l = ShotBoxes::Lanes{} + static_cast<int32_t>(left);
  const ShotBoxes::Lanes t = ShotBoxes::Lanes{} + static_cast<int32_t>(top);
  const ShotBoxes::Lanes r = ShotBoxes::Lanes{} + static_cast<int32_t>(right);
  const ShotBoxes::Lanes b = ShotBoxes::Lanes{} + static_cast<int32_t>(bottom);
  ShotBoxes::Lanes any{};
  for (int32_t g = 0; g < ShotBoxes::kGroups; ++g)
    any |= (shots.left[g] < r) & (l < shots.right[g]) & (shots.top[g] < b) & (t < shots.bottom[g]);
  return (any[0] | any[1] | any[2] | any[3]) != 0;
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

namespace {
// A beam reaches from the top of the screen down to its height field, so only the
// target's top is compared.
bool BeamReaches(const PlayerShot& beam, const Box& target) {
  return target.x + target.width > beam.x && beam.x + beam.width > target.x && target.y < beam.height;
}

// Which of the beams (laserBeamSlot, in its order) reach the target: each tested once.
using BeamReach = std::array<bool, std::tuple_size_v<decltype(Stage::laserBeamSlot)>>;

// Fills reach; true when any beam reaches the target.
bool TestBeams(const Box& target, BeamReach& reach) {
  const auto& beams = stage.laserBeamSlot;
  bool any = false;
  for (size_t k = 0; k < beams.size(); ++k) {
    const int32_t slot = beams[k];
    reach[k] = slot >= 0 && slot < kPlayerShotSlots && BeamReaches(stage.playerShots[slot], target);
    any = any || reach[k];
  }
  return any;
}

// True when slot j holds a beam that reaches (a slot named twice reaches when either does).
bool Reaches(const BeamReach& reach, int32_t j) {
  const auto& beams = stage.laserBeamSlot;
  for (size_t k = 0; k < beams.size(); ++k)
    if (beams[k] == j && reach[k]) return true;
  return false;
}

// The exact test, shot by shot in slot order, that both forms of TakePlayerShots end in.
// isBeam(j) says whether slot j is one of the beams, boxOf(j) gives shot j's box.
template <class IsBeam, class BoxOf>
void HitBySlot(const Box& target, const BeamReach& reach, IsBeam isBeam, BoxOf boxOf, int32_t& hp, int32_t& flash) {
  const auto& beams = stage.laserBeamSlot;
  for (int32_t j = 0; j < kPlayerShotSlots; ++j) {
    PlayerShot& shot = stage.playerShots[j];
    if (isBeam(j)) {
      // A beam hits in every frame of contact.
      if (!Reaches(reach, j)) continue;
      hp = BeamDamage(hp);
      flash = 15;
      assets.SndHit.Restart();
      if (j == beams[0] || j == beams[1]) {
        stage.comboTimer = 240;
        stage.comboCount = vb::SatAdd(stage.comboCount, 1);
      }
      if (stage.comboCount >= 1) stage.comboTimer = 240;
    } else if (shot.active != 0) {
      if (!Overlap(boxOf(j), target)) continue;
      hp = ShotDamage(hp, shot.kind);
      flash = 15;
      if (shot.pierce == 0) shot.active = False16;
      assets.SndHit.Restart();
      if (stage.comboCount >= 1) stage.comboTimer = 240;
    }
  }
}
}  // namespace

void TakePlayerShots(const Box& target, int32_t& hp, int32_t& flash) {
  // One target: the exact test at once, since making the filter would cost more than it saves.
  BeamReach reach;
  TestBeams(target, reach);
  HitBySlot(
      target, reach,
      [](int32_t j) {
        const auto& beams = stage.laserBeamSlot;
        return std::find(beams.begin(), beams.end(), j) != beams.end();
      },
      [](int32_t j) { return ShotBox(stage.playerShots[j]); }, hp, flash);
}

void TakePlayerShots(const Box& target, const ShotBoxes& shots, int32_t& hp, int32_t& flash) {
  BeamReach reach;
  if (!TestBeams(target, reach) && !MayOverlapAny(shots, target)) return;
  HitBySlot(
      target, reach, [&shots](int32_t j) { return shots.beam[j]; }, [&shots](int32_t j) { return shots.box[j]; }, hp,
      flash);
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
