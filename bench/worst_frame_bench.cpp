// The worst frame the tables allow: all 1801 enemy-shot slots, all 201 player
// shots and 200 enemies active, with every collision test and the drawing of
// player and enemy shots, enemies (and their hit points), the boss, explosions
// and items, on the headless display at 8 bits. Beside it, the whole frame
// (steps 1 to 15) averaged over the shipped stage and the start of its boss
// fight, with the real pictures and a ship that keeps firing.
#include <benchmark/benchmark.h>

#include "gfx/DR7Mdl.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/Form1.h"
#include "shell/asset_loading.h"
#include "shell/asset_table.h"
#include "shell/assets.h"
#include "shell/devices.h"
#include "stage/script_paths.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"
#include "stagedata/stage_loader.h"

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
BENCHMARK(BM_WorstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One frame of steps 1 to 15 without the input devices: the ship stays low in the
// middle and fires whenever its cooldown allows.
void TypicalFrame() {
  stage.frameInPeriod = stage.frameInPeriod % 60 + 1;
  stage.stageFrame += 1;
  if (stage.invulnTimer > 0) stage.invulnTimer -= 1;
  StageSteps::ScriptEndAndBossTransition();
  StageSteps::CarryOutDueRows();
  StageSteps::UpdateItems();
  StageSteps::UpdateEnemyShots();
  StageSteps::UpdateEnemies();
  StageSteps::UpdateBoss();
  StageSteps::Clamps();
  if (stage.fireCooldown <= 0) StageSteps::FireShipA();
  StageSteps::Background();
  StageSteps::ComboTimer();
  StageSteps::PlayerShots();
  StageSteps::DrawShip();
  StageSteps::DrawEnemyShots();
  StageSteps::DrawEnemies();
  StageSteps::DrawBoss();
  StageSteps::DrawExplosions();
  StageSteps::DrawItems();
  StageSteps::DrawBeams();
  StageSteps::DrawHudFirstBlock();
  StageSteps::DrawStatusLine();
}

constexpr int64_t kShippedFrames = 7200;  // the stage's 5400 frames, the boss's entry and its first loop

void BM_ShippedStageFrame(benchmark::State& state) {
  SetUpDisplayAndPictures();
  static const Stage blank{};
  stage = blank;
  StageSteps::ResetStage();
  LoadStageScript(StageSteps::StageScriptPath("1.std"));
  stage.bossScriptPath = StageSteps::StageScriptPath("1.bsd");
  stage.playerY = 420;
  for (auto _ : state) TypicalFrame();
  state.counters["stageFrame"] = stage.stageFrame;
  state.counters["bossPhase"] = stage.bossPhase != 0;
}
BENCHMARK(BM_ShippedStageFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kShippedFrames)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
