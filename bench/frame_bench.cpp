// Whole stage frames on the headless display with the real pictures, at 8, 16 and
// 32 bits. The typical one: steps 1 to 15 averaged over the shipped stage and the
// start of its boss fight, with a ship that keeps firing. The full one: every
// player-shot slot in use, a full star field, the barrier and the charge ring out,
// and the flip.
#include <benchmark/benchmark.h>

#include <filesystem>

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
#include "stage/pacing.h"
#include "stage/script_paths.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"
#include "stagedata/stage_loader.h"

namespace {

void SetUpDisplayAndPictures(int32_t bpp) {
  plat::UseHeadlessBackend();
  devices.dxRoot = dx::CreateDirectX7();
  devices.ddObject = devices.dxRoot->DirectDrawCreate("");
  devices.ddObject->SetDisplayMode(640, 480, bpp, 0, 0);
  DR7Mdl::InitSurface();
  const std::filesystem::path grf = plat::ProgramPath("\\data\\grf");
  AssetLoading::LoadEveryPicture(assets, grf);
  AssetLoading::FillSizeTables(assets);
  AssetLoading::FillBossTables(assets);
  Form1::font.Size = 9;  // the window's font, as the stage draws with it
  devices.SurfBack->SetFont(Form1::font);
}

// The display at this depth, made again only when the depth changes.
void UseDepth(int64_t bpp) {
  static int64_t depth = 0;
  if (depth != bpp) SetUpDisplayAndPictures(static_cast<int32_t>(bpp));
  depth = bpp;
}

// 8, 16 and 32 bits, five repetitions each, with their spread.
void AtEveryDepth(benchmark::internal::Benchmark* b) {
  bench::WithSpread(b);
  b->Arg(8)->Arg(16)->Arg(32)->Repetitions(5)->ReportAggregatesOnly(true);
}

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
  UseDepth(state.range(0));
  static const Stage blank{};
  stage = blank;
  StageSteps::ResetStage();
  LoadStageScript(StageSteps::StageScriptPath("1.std"));
  stage.bossScriptPath = StageSteps::StageScriptPath("1.bsd");
  stage.playerY = 420;
  for (auto _ : state) TypicalFrame();
  state.counters["bossPhase"] = stage.bossPhase != 0;
}
BENCHMARK(BM_ShippedStageFrame)->Apply(AtEveryDepth)->Unit(benchmark::kMillisecond)->Iterations(kShippedFrames);

// A stage in full play whose tables stay full frame after frame: the shots stand
// still on screen, the script never comes due, the star table is full.
void FillStage() {
  StageSteps::ResetStage();
  stage.stageTable[0][0] = 1 << 30;
  stage.shieldLevel = 3;
  stage.chargeRing[0] = 50;
  stage.comboCount = 4;
  stage.comboTimer = 200;
  stage.score = 123456;
  for (int32_t i = 0; i < kPlayerShotSlots; ++i) {
    const int32_t kind = i % 5;
    stage.playerShots[i] = PlayerShot{
        (i % 67) * 9 + 10, (i / 67) * 120 + 20, 0, 0, 7, kind == 1 || kind == 2 ? 16 : 28, kind, True16, True16};
  }
  for (int32_t i = 0; i < kStarSlots; ++i)
    stage.stars[i] = PlayerShot{(i * 37) % 640, (i * 53) % 470, 0, 0, 0, 0, 0, 0, True16};
}

void BM_StageFrame(benchmark::State& state) {
  UseDepth(state.range(0));
  FillStage();
  for (auto _ : state) {
    StagePacing::CountFrame();
    StageSteps::FrameSteps(StageSteps::NoPad);
    StageSteps::GameOverCheck();
    StageSteps::ClearCheck();
    StageSteps::DrawStatusLine();
    devices.SurfPrimary->Flip(nullptr, dx::DDFLIP_NOVSYNC);
    // Stars that scrolled off are put back, so the field stays full.
    for (PlayerShot& star : stage.stars)
      if (star.active == 0) star.active = True16, star.y = 0;
  }
  int32_t shots = 0;
  for (const PlayerShot& s : stage.playerShots) shots += s.active != 0;
  state.counters["playerShots"] = shots;
}
BENCHMARK(BM_StageFrame)->Apply(AtEveryDepth)->Unit(benchmark::kMicrosecond);

}  // namespace

VARNEL_BENCHMARK_MAIN();
