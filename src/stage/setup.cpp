// The stage's set-up: everything a stage start resets, in one place.
#include <cmath>

#include "devices/devices.h"
#include "io/screen_io.h"
#include "platform/platform.h"
#include "shell/settings.h"
#include "stage/script_paths.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace StageSteps {

std::string StageScriptPath(const char* name) {
  if (auto folder = plat::StageScriptFolder()) return (*folder / name).string();
  return plat::ProgramPath(std::string("\\data\\") + name).string();
}

void ResetLevelsAndScore() {
  stage.laserBeamSlot.fill(-1);
  stage.damageFactor = 1;
  stage.attackLevel = 1;
  stage.speedLevel = 2;
  stage.score = 0;
  stage.displayedScore = 0;
  stage.laserGauge = 100;
  stage.comboCount = 0;
  stage.laserActive = False16;
}

void ApplyShipType() {
  if (stage.shipType == 0) {
    stage.shieldLevel = 0;
    stage.hitOffsetX = 16, stage.hitOffsetY = 25, stage.hitWidth = 1, stage.hitHeight = 0;
    stage.pickupWidth = 34, stage.pickupHeight = 51;
  } else {
    stage.shieldLevel = 1;
    stage.hitOffsetX = 35, stage.hitOffsetY = 39, stage.hitWidth = 0, stage.hitHeight = 3;
    stage.pickupWidth = 71, stage.pickupHeight = 58;
  }
}

// A star of the scattered field: anywhere on the screen, any of the three kinds.
static void ScatterStar() {
  for (int32_t i = 0; i < kStarSlots; ++i) {
    PlayerShot& star = stage.stars[i];
    if (star.active != 0) continue;
    star.active = True16;
    star.y = static_cast<int32_t>(std::floor(plat::Rnd() * 480));
    star.x = static_cast<int32_t>(std::floor(plat::Rnd() * 640));
    stage.starKind[i] = static_cast<int32_t>(std::floor(plat::Rnd() * 3));
    return;
  }
}

void ResetStage() {
  ApplyShipType();
  plat::Randomize();

  stage.invulnTimer = 0;
  ScreenIO::SelectFont(9);

  stage.livesLeft = settings.lifeSetting;
  stage.shotPower = 5;
  stage.scriptCursor = -1;
  stage.playerY = 240;
  stage.playerX = 320;

  stage.periodStartTick = devices.dxRoot->TickCount();
  stage.framesLastPeriod = 60;
  stage.frameInPeriod = 1;
  stage.stageFrame = 0;

  ResetLevelsAndScore();
  stage.bossPhase = False16;
  stage.bossEntering = 0;
  stage.stageCleared = False16;
  // The charge state belongs to one run of the stage and starts idle.
  stage.chargeValue = 0;
  stage.charging = False16;
  stage.chargeArmed = False16;
  stage.chargeSoundPlayed = False16;

  // A new game opens without the last one's draining combo bar or its explosions.
  stage.comboTimer = 0;
  stage.comboCount = 0;
  stage.blastTimer.fill(0);

  for (EnemyShot& s : stage.enemyShots) s.active = False16;
  for (PlayerShot& s : stage.playerShots) s.active = False16;
  for (PlayerShot& s : stage.stars) s.active = False16;
  for (Enemy& e : stage.enemies) {
    e.hp = 0;
    e.active = False16;
  }
  for (Item& item : stage.items) {
    item.x = 650;
    item.type = 0;
  }

  for (int n = 0; n < 31; ++n) ScatterStar();
}

}  // namespace StageSteps
