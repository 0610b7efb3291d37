// The boss in slot 201: hit only on its vulnerable square, touching the ship
// only where its picture is not background, scoring when destroyed.
#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"
#include "platform/rounding.h"
#include "shell/asset_table.h"
#include "shell/assets.h"
#include "stage/collisions.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace {

// Only boss picture 0 is ever loaded: entries 1..5 are empty and any other index
// lies outside the tables, so the boss uses picture 0 whatever the header says.
constexpr int32_t kBossPictureIndex = 0;
// The contact test reads the picture's pixels: the file is data that can change a game's
// course, which a replay identifies besides the stage scripts.
const plat::replay::RulesData bossPictureData("\\data\\grf\\" + std::string(bossPictures[kBossPictureIndex].file));

plat::FieldRegistrar bossXField("bossX", &stage.enemies[kBossSlot].x);
plat::FieldRegistrar bossYField("bossY", &stage.enemies[kBossSlot].y);
plat::FieldRegistrar bossHpField("bossHp", &stage.enemies[kBossSlot].hp);
plat::FieldRegistrar bossActiveField("bossActive", &stage.enemies[kBossSlot].active, {-1, 0});
plat::FieldRegistrar bossMaxHpField("bossMaxHp", &stage.bossMaxHp);
plat::FieldRegistrar bossTargetYField("bossTargetY", &stage.bossTargetY);
plat::FieldRegistrar bossPictureField("bossPicture", &stage.bossPicture);

}  // namespace

namespace StageSteps {

int16_t BossContact(int32_t /*picture: see kBossPictureIndex*/) {
  int32_t index = kBossPictureIndex;
  const Enemy& boss = stage.enemies[kBossSlot];
  int32_t bx = vb::RoundHalfEven(static_cast<double>(stage.playerX) + stage.hitOffsetX - boss.x);
  int32_t by = vb::RoundHalfEven(static_cast<double>(stage.playerY) + stage.hitOffsetY - boss.y);
  if (bx < 0 || by < 0) return False16;
  const Rect& rect = assets.BossRect[index];
  if (rect.Right < bx || rect.Bottom < by) return False16;
  const dx::SurfacePtr& surface = assets.SurfBoss[index];
  // A picture that failed to load is background everywhere: reading an empty surface would end the program.
  if (!surface) return False16;
  uint32_t background = DR7Mdl::ReadSurfacePixel(surface, 0, 0);
  for (int32_t i = 0; i <= stage.hitWidth; ++i) {
    for (int32_t j = 0; j <= stage.hitHeight; ++j) {
      int64_t px = static_cast<int64_t>(bx) + i, py = static_cast<int64_t>(by) + j;
      // The hit box may reach one pixel beyond the right or bottom edge; those
      // pixels are not the boss's and count as background.
      if (px >= surface->Width() || py >= surface->Height()) continue;
      if (DR7Mdl::ReadSurfacePixel(surface, static_cast<int32_t>(px), static_cast<int32_t>(py)) != background) {
        return True16;
      }
    }
  }
  return False16;
}

void UpdateBoss() {
  if (stage.enemyFlash[kBossSlot] > 0) stage.enemyFlash[kBossSlot] -= 1;
  Enemy& boss = stage.enemies[kBossSlot];
  if (boss.active == 0) return;
  const HitBox& hb = assets.BossHitBox[kBossPictureIndex];
  StageRules::Box square{boss.x + hb.x, boss.y + hb.y, static_cast<double>(hb.width), static_cast<double>(hb.height)};
  StageRules::TakePlayerShots(square, boss.hp, stage.enemyFlash[kBossSlot]);
  if (BossContact(stage.bossPicture) != 0) ShipLoss(HitBy::BossBody);
  if (boss.hp > 0) return;
  // No explosion and no item: the stage is cleared in this same frame.
  boss.active = False16;
  StageRules::ScoreKill(boss.points);
}

void DrawBoss() {
  const Enemy& boss = stage.enemies[kBossSlot];
  if (boss.active == 0 || (stage.bossPhase == 0 && stage.bossEntering == 0) || !devices.SurfBack) return;
  int32_t index = kBossPictureIndex;
  const dx::SurfacePtr& picture =
      stage.enemyFlash[kBossSlot] % 2 != 0 ? assets.SurfBossAlt[index] : assets.SurfBoss[index];
  DR7Mdl::ClippingBltFast(devices.SurfBack, vb::RoundHalfEven(boss.x), vb::RoundHalfEven(boss.y), picture,
                          assets.BossRect[index], dx::DDBLTFAST_SRCCOLORKEY);
}

}  // namespace StageSteps
