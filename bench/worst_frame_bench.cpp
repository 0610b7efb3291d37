// The worst frame the tables allow: all 1801 enemy-shot slots, all 201 player
// shots and 200 enemies active, with every collision test and the drawing of
// player and enemy shots, enemies (and their hit points), the boss, explosions
// and items, on the headless display at 8 bits. (The typical frame of the shipped
// stage is in frame_bench.)
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "bench_stats.h"

#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/Form1.h"
#include "shell/asset_loading.h"
#include "shell/asset_table.h"
#include "shell/assets.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace {

// The real pictures of the program folder, as the start-up loads them.
void LoadRealPictures() {
  const std::filesystem::path grf = plat::ProgramPath("\\data\\grf");
  AssetLoading::LoadEveryPicture(assets, grf);
  AssetLoading::FillBossTables(assets);
  AssetLoading::FillSizeTables(assets);
}

// The headless display at 8 bits with the real pictures, once for the run.
void SetUpDisplayAndPictures() {
  static bool done = false;
  if (done) return;
  plat::UseHeadlessBackend();
  devices.dxRoot = dx::CreateDirectX7();
  devices.ddObject = devices.dxRoot->DirectDrawCreate("");
  devices.ddObject->SetDisplayMode(640, 480, 8, 0, 0);
  devices.SurfPrimary = devices.ddObject->CreatePrimarySurface();
  devices.SurfBack = devices.SurfPrimary->GetAttachedSurface();
  LoadRealPictures();
  Form1::font.Size = 9;
  devices.SurfBack->SetFont(Form1::font);
  done = true;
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
    s.picture = (i % 2) ? 2 : 0;  // both can be shot down: the wipe-out test runs for all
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

void BM_WorstFrame(benchmark::State& state) {
  SetUpDisplayAndPictures();
  FillTables();
  for (auto _ : state) {
    StageSteps::UpdateEnemyShots();
    StageSteps::UpdateEnemies();
    StageSteps::UpdateBoss();
    StageSteps::PlayerShots();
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
BENCHMARK(BM_WorstFrame)
    ->Apply(bench::WithSpread)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

VARNEL_BENCHMARK_MAIN();
