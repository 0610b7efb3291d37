// The stage played frame by frame, and the look-ahead planner (see planner.h).
#include "planner.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "input/DDIMdl.h"
#include "platform/platform.h"
#include "shell/asset_loading.h"
#include "shell/asset_table.h"
#include "shell/assets.h"
#include "shell/settings.h"
#include "stage/pacing.h"
#include "stage/script_paths.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"
#include "stagedata/stage_loader.h"

namespace Planner {

namespace {

constexpr int32_t kKeyZ = 0x2C, kUp = 0xC8, kDown = 0xD0, kLeft = 0xCB, kRight = 0xCD;
constexpr int32_t kAhead = 30;    // frames looked ahead after a step
constexpr double kClearCap = 14;  // pixels of clearance that are worth having

plat::HeadlessBackend* backend = nullptr;

// The distance from the ship's hit point to the nearest thing that can hurt it.
double Clearance() {
  const double hx = stage.playerX + stage.hitOffsetX, hy = stage.playerY + stage.hitOffsetY;
  double best = kClearCap;
  auto box = [&](double x, double y, double w, double h) {
    const double dx = std::max({x - hx, 0.0, hx - (x + w)});
    const double dy = std::max({y - hy, 0.0, hy - (y + h)});
    best = std::min(best, std::max(dx, dy));
  };
  for (int32_t i = 0; i < kEnemyShotSlots; ++i) {
    const EnemyShot& s = stage.enemyShots[i];
    if (s.active == 0) continue;
    box(s.x, s.y, s.width, s.height);
  }
  for (int32_t i = 0; i < kBossSlot; ++i) {
    const Enemy& e = stage.enemies[i];
    if (e.active == 0) continue;
    box(e.x, e.y, assets.EnemySize[e.type].width, assets.EnemySize[e.type].height);
  }
  const Enemy& boss = stage.enemies[kBossSlot];
  if (boss.active != 0 && (stage.bossPhase != 0 || stage.bossEntering != 0)) box(boss.x + 20, boss.y, 182, 221);
  return best;
}

}  // namespace

double TargetX() {
  const Enemy& boss = stage.enemies[kBossSlot];
  if (boss.active != 0 && (stage.bossPhase != 0 || stage.bossEntering != 0)) return boss.x + 87 + 23 - 17;
  double bestY = -1e9, x = 300;
  for (int32_t i = 0; i < kBossSlot; ++i) {
    const Enemy& e = stage.enemies[i];
    if (e.active == 0 || e.y < 0 || e.y > stage.playerY - 40) continue;
    if (e.y > bestY) bestY = e.y, x = e.x + assets.EnemySize[e.type].width / 2.0 - 17;
  }
  return x;
}

namespace {

int32_t Losses(int32_t lives, int32_t shield) {
  return 3 * std::max(0, lives - stage.livesLeft) + std::max(0, shield - stage.shieldLevel);
}

// Plays `first` for kStep frames, then `then` for kAhead frames, on the live state;
// the higher the better.
double Try(int first, int then) {
  const int32_t lives = stage.livesLeft, shield = stage.shieldLevel, power = stage.shotPower;
  const int32_t attack = stage.attackLevel;
  double clear = kClearCap;
  bool cleared = false;
  for (int32_t f = 0; f < kStep + kAhead && !cleared; ++f) {
    HoldKeys(f < kStep ? first : then);
    Frame(cleared);
    // Nearer frames matter more: a later danger can still be dodged.
    const double weight = f < kStep ? 1.0 : 0.6;
    clear = std::min(clear, kClearCap - weight * (kClearCap - Clearance()));
    if (stage.livesLeft < 0) break;
  }
  double score = -1e5 * Losses(lives, shield) + 100 * clear + 300 * (stage.shotPower - power) +
                 600 * (stage.attackLevel - attack) - 0.8 * std::fabs(stage.playerY - 392.0) -
                 0.25 * std::fabs(stage.playerX - TargetX());
  if (cleared) score += 1e6;
  return score;
}

}  // namespace

plat::HeadlessBackend& Backend() { return *backend; }

void SetUp(int32_t lives) {
  backend = &plat::UseHeadlessBackend();
  devices.dxRoot = dx::CreateDirectX7();
  devices.ddObject = devices.dxRoot->DirectDrawCreate("");
  devices.ddObject->SetDisplayMode(640, 480, 8, 0, 0);
  DR7Mdl::InitSurface();
  DDIMdl::InitKeyBord(devices.keyDevice);
  // Every other picture is only drawn, and an empty one simply draws nothing.
  AssetLoading::LoadRulesAssets(assets, plat::ProgramPath("\\data\\grf"));
  settings.lifeSetting = lives;
}

void StartStage(const std::string& folder) {
  stage.shipType = 0;
  StageSteps::ResetStage();
  auto path = [&](const char* name) {
    return folder.empty() ? StageSteps::StageScriptPath(name) : (std::filesystem::path(folder) / name).string();
  };
  LoadStageScript(path("1.std"));
  stage.bossScriptPath = path("1.bsd");
}

void HoldKeys(int move, bool fire) {
  backend->SetKey(kKeyZ, fire);
  backend->SetKey(kUp, (move & U) != 0);
  backend->SetKey(kDown, (move & D) != 0);
  backend->SetKey(kLeft, (move & L) != 0);
  backend->SetKey(kRight, (move & R) != 0);
}

bool Frame(bool& cleared) {
  const int32_t entering = stage.bossEntering;
  StagePacing::CountFrame();
  StageSteps::FrameSteps(StageSteps::NoPad);
  cleared = StageSteps::ClearCheck();
  StageSteps::DrawStatusLine();
  return entering == 0 && stage.bossEntering != 0 && stage.bossPhase == 0;
}

int ChooseMove() {
  static const auto saved = std::make_unique<Stage>();
  *saved = stage;
  int best = 0;
  double bestScore = -1e18;
  for (int first : kMoves) {
    for (int then : {first, 0}) {
      const double score = Try(first, then);
      stage = *saved;
      if (score > bestScore) bestScore = score, best = first;
    }
  }
  return best;
}

std::string KeyNames(int move) {
  std::string s = "Z";
  if (move & U) s += " UP";
  if (move & D) s += " DOWN";
  if (move & L) s += " LEFT";
  if (move & R) s += " RIGHT";
  return s;
}

}  // namespace Planner
