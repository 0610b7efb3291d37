// Enemies 0..200: hit flash, hits by player shots and beams, ramming the ship,
// destruction, movement with halts and turns, leaving the screen; and drawing.
#include <charconv>
#include <string_view>

#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "platform/platform.h"
#include "platform/rounding.h"
#include "shell/assets.h"
#include "stage/collisions.h"
#include "stage/enemy_rules.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace {

using StageRules::kEnemyTypes;

StageRules::Box EnemyBox(const Enemy& e) {
  const Size2& size = assets.EnemySize[e.type];
  return {e.x, e.y, static_cast<double>(size.width), static_cast<double>(size.height)};
}

void Destroy(Enemy& e) {
  e.active = False16;
  StageRules::ScoreKill(e.points);
  const Size2& size = assets.EnemySize[e.type];
  StageRules::StartExplosion(vb::RoundHalfEven(e.x + size.width / 2 - 14),
                             vb::RoundHalfEven(e.y + size.height / 2 - 14));
  // Only item types 1..5 exist; a script's other numbers leave nothing behind.
  if (e.item >= 1 && e.item <= 5) { StageRules::DropItem(vb::RoundHalfEven(e.x), vb::RoundHalfEven(e.y), e.item); }
}

void Move(Enemy& e) {
  if (e.halting == 0 || e.y < e.haltY) {
    e.y += e.speed;
    e.x += e.vx;
  } else {
    // A halt of 0 frames passes 0 at once and never meets it: the enemy stays for
    // good. The count saturates instead of wrapping.
    e.haltTime = vb::SatAdd(e.haltTime, -1);
    if (e.haltTime == 0) e.halting = False16;
  }
  if (e.move == 1 && e.y > StageRules::kTurnLine) e.vx = -e.speed;
  if (e.move == 2 && e.y > StageRules::kTurnLine) e.vx = e.speed;
  const Size2& size = assets.EnemySize[e.pictureType];
  if (StageRules::EnemyHasLeft(e.x, e.y, size.width, size.height)) e.active = False16;
}

int32_t CountActiveEnemies() {
  int32_t n = 0;
  for (int32_t i = 0; i < kBossSlot; ++i) n += stage.enemies[i].active != 0;
  return n;
}

plat::FieldRegistrar activeEnemiesField("activeEnemies", std::function<double()>([] { return CountActiveEnemies(); }),
                                        {0, kBossSlot});

}  // namespace

namespace StageSteps {

void UpdateEnemies() {
  StageRules::ShotBoxes shots;
  StageRules::MakeShotBoxes(shots, StageRules::ShotsFor::Hits);
  for (int32_t i = 0; i < kBossSlot; ++i) {
    if (stage.enemyFlash[i] > 0) stage.enemyFlash[i] -= 1;
    Enemy& e = stage.enemies[i];
    // Rows admit only types 0..9; a slot holding anything else is left alone.
    if (e.active == 0 || e.type < 0 || e.type >= kEnemyTypes) continue;
    StageRules::Box box = EnemyBox(e);
    StageRules::TakePlayerShots(box, shots, e.hp, stage.enemyFlash[i]);
    if (StageRules::Touch(box, StageRules::ShipHitBox())) ShipLoss(HitBy::EnemyBody);
    if (e.hp <= 0) {
      Destroy(e);
    } else {
      Move(e);
    }
  }
}

void DrawEnemies() {
  const dx::SurfacePtr& back = devices.SurfBack;
  if (!back) return;
  for (int32_t i = 0; i < kBossSlot; ++i) {
    const Enemy& e = stage.enemies[i];
    if (e.active == 0 || e.pictureType < 0 || e.pictureType >= kEnemyTypes) continue;
    int32_t flash = stage.enemyFlash[i];
    const dx::SurfacePtr& picture =
        flash % 2 != 0 ? assets.SurfEnemyAlt[e.pictureType] : assets.SurfEnemy[e.pictureType];
    int32_t x = vb::RoundHalfEven(e.x), y = vb::RoundHalfEven(e.y);
    DR7Mdl::ClippingBltFast(back, x, y, picture, assets.EnemyRect[e.pictureType], dx::DDBLTFAST_SRCCOLORKEY);
    if (flash % 2 == 0) {
      // In whatever colour the text was left in; no allocation for the number.
      char digits[12];
      auto end = std::to_chars(digits, digits + sizeof digits, e.hp).ptr;
      back->DrawText(x, y, std::string_view(digits, static_cast<size_t>(end - digits)), false);
    }
  }
}

}  // namespace StageSteps
