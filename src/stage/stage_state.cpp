#include "stage/stage_state.h"

#include "platform/platform.h"

Stage stage;

// The stage's fields as the harness reads them by name. They sit beside the state
// itself so that every program that uses the stage registers them.
namespace {
double ActivePlayerShots() {
  double n = 0;
  for (const PlayerShot& s : stage.playerShots) n += s.active != 0 ? 1 : 0;
  return n;
}

const plat::FieldRegistrar kFields[] = {
    {"playerX", &stage.playerX},
    {"playerY", &stage.playerY},
    {"speedLevel", &stage.speedLevel},
    {"attackLevel", &stage.attackLevel},
    {"shotPower", &stage.shotPower},
    {"damageFactor", &stage.damageFactor},
    {"shieldLevel", &stage.shieldLevel},
    {"invulnTimer", &stage.invulnTimer},
    {"livesLeft", &stage.livesLeft},
    {"fireCooldown", &stage.fireCooldown},
    {"laserGauge", &stage.laserGauge},
    {"laserActive", &stage.laserActive},
    {"chargeValue", &stage.chargeValue},
    {"score", &stage.score},
    {"displayedScore", &stage.displayedScore},
    {"comboCount", &stage.comboCount},
    {"comboTimer", &stage.comboTimer},
    {"stageFrame", &stage.stageFrame},
    {"scriptCursor", &stage.scriptCursor},
    {"bossEntering", &stage.bossEntering},
    {"bossPhase", &stage.bossPhase},
    {"stageCleared", &stage.stageCleared},
    {"frameInPeriod", &stage.frameInPeriod},
    {"framesLastPeriod", &stage.framesLastPeriod},
    {"periodStartTick", &stage.periodStartTick},
    {"charging", &stage.charging},
    {"chargeArmed", &stage.chargeArmed},
    {"chargeSoundPlayed", &stage.chargeSoundPlayed},
    {"hitOffsetX", &stage.hitOffsetX},
    {"hitOffsetY", &stage.hitOffsetY},
    {"hitWidth", &stage.hitWidth},
    {"hitHeight", &stage.hitHeight},
    {"pickupWidth", &stage.pickupWidth},
    {"pickupHeight", &stage.pickupHeight},
    {"activePlayerShots", std::function<double()>(ActivePlayerShots)},
};
}  // namespace
