// The enemies' share of the worst frame the tables allow: all 1801 enemy-shot
// slots, all 201 player shots and 200 enemies active, with every collision test
// and the drawing of shots, enemies (and their hit points), the boss, explosions
// and items, on the headless display at 8 bits.
#include <benchmark/benchmark.h>

#include "../tests/unit/platform_support.h"
#include "gfx/DR7Mdl.h"
#include "shell/asset_table.h"
#include "shell/assets.h"
#include "shell/devices.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace {

std::vector<uint32_t> Block(int32_t w, int32_t h, uint32_t body) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h, body);
  px[0] = 0;   // the top-left corner gives the colour key
  return px;
}

void SetUpDisplayAndPictures() {
  static std::shared_ptr<dx::DirectDraw> dd;
  if (dd) return;
  dd = testsupport::DisplayAt(8);
  devices.SurfPrimary = dd->CreatePrimarySurface();
  devices.SurfBack = devices.SurfPrimary->GetAttachedSurface();
  for (int32_t k = 0; k < 5; ++k) {
    const EnemyPictureSpec& p = enemyPictures[k];
    for (int32_t t : {2 * k, 2 * k + 1}) {
      assets.EnemySize[t] = {p.sizeWidth, p.sizeHeight};
      assets.EnemyRect[t] = DR7Mdl::MakeRect(0, 0, p.width, p.height);
      assets.SurfEnemy[t] = testsupport::SurfaceOf(*dd, p.width, p.height, Block(p.width, p.height, 0xC04040), "e");
      assets.SurfEnemyAlt[t] = testsupport::SurfaceOf(*dd, p.width, p.height, Block(p.width, p.height, 0xFFFFFF), "a");
    }
  }
  for (int32_t i = 0; i < 4; ++i) {
    int32_t s = i < 2 ? 6 : 9;
    assets.SurfEnemyShot[i] = testsupport::SurfaceOf(*dd, s, s, Block(s, s, 0xFF8080), "s");
  }
  for (auto& b : assets.SurfBlast) b = testsupport::SurfaceOf(*dd, 29, 29, Block(29, 29, 0xFFC040), "b");
  for (auto& it : assets.SurfItem) it = testsupport::SurfaceOf(*dd, 14, 14, Block(14, 14, 0x40FF40), "i");
  for (auto* surface : {&assets.SurfBoss[0], &assets.SurfBossAlt[0]})
    *surface = testsupport::SurfaceOf(*dd, 222, 221, Block(222, 221, 0x808080), "boss");
  assets.BossRect[0] = DR7Mdl::MakeRect(0, 0, 222, 221);
  assets.BossHitBox[0] = {87, 87, 47, 47};
}

// A full house that stays full frame after frame: shots stand still, enemies
// are halted for good with hit points to spare, piercing player shots sit on the
// enemies, and the ship sits where nothing reaches it.
void FillTables() {
  static const Stage blank{};
  stage = blank;
  stage.playerX = -15;
  stage.playerY = 470;
  stage.bossPhase = True16;
  for (int32_t i = 0; i < kEnemyShotSlots; ++i) {
    EnemyShot& s = stage.enemyShots[i];
    s.x = (i % 60) * 10.5;
    s.y = (i / 60) * 12.0;
    s.width = s.height = (i % 2) ? 9 : 6;
    s.picture = (i % 2) ? 2 : 0;   // both can be shot down: the wipe-out test runs for all
    s.active = True16;
  }
  for (int32_t i = 0; i < kBossSlot - 1; ++i) {
    Enemy& e = stage.enemies[i];
    e.type = e.pictureType = i % 10;
    e.x = (i % 50) * 12.0;
    e.y = 400 + (i / 50) * 10.0;
    e.hp = 1 << 30;
    e.active = True16;
    e.halting = True16;
    e.haltY = -1000;
  }
  for (int32_t j = 0; j < kPlayerShotSlots; ++j) {
    stage.playerShots[j] = PlayerShot{(j % 67) * 9, 405 + (j / 67) * 5, 0, 0, 7, 28, 0, True16, True16};
  }
  Enemy& boss = stage.enemies[kBossSlot];
  boss.x = 209;
  boss.y = 20;
  boss.hp = 1 << 30;
  boss.active = True16;
  for (int32_t i = 0; i < kBlastSlots; i += 3) stage.blastTimer[i] = 30;
}

void BM_WorstEnemyFrame(benchmark::State& state) {
  SetUpDisplayAndPictures();
  FillTables();
  for (auto _ : state) {
    StageSteps::UpdateEnemyShots();
    StageSteps::UpdateEnemies();
    StageSteps::UpdateBoss();
    StageSteps::DrawEnemyShots();
    StageSteps::DrawEnemies();
    StageSteps::DrawBoss();
    StageSteps::DrawExplosions();
    StageSteps::DrawItems();
    for (int32_t i = 0; i < kBlastSlots; i += 3) stage.blastTimer[i] = 30;
  }
  int32_t shots = 0, enemies = 0, playerShots = 0;
  for (const auto& s : stage.enemyShots) shots += s.active != 0;
  for (int32_t i = 0; i < kBossSlot; ++i) enemies += stage.enemies[i].active != 0;
  for (const auto& p : stage.playerShots) playerShots += p.active != 0;
  state.counters["enemyShots"] = shots;
  state.counters["enemies"] = enemies;
  state.counters["playerShots"] = playerShots;
}
BENCHMARK(BM_WorstEnemyFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
