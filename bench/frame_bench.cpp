// One whole stage frame, every step and all the drawing, on the headless display
// with the real pictures: every player-shot slot in use, a full star field, the
// barrier and the charge ring out, and the flip.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "gfx/DR7Mdl.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/Form1.h"
#include "shell/asset_loading.h"
#include "shell/asset_table.h"
#include "shell/assets.h"
#include "shell/devices.h"
#include "stage/pacing.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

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
}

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
  static int64_t depth = 0;
  if (depth != state.range(0)) SetUpDisplayAndPictures(static_cast<int32_t>(state.range(0)));
  depth = state.range(0);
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
BENCHMARK(BM_StageFrame)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
