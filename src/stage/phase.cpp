// The stage's phases: stage script, boss entry, boss fight with its script repeating, clear.
#include "shell/assets.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"
#include "stagedata/stage_loader.h"

namespace StageSteps {

namespace {

constexpr int32_t kBossEntryStep = 2;  // pixels a frame while the boss slides in

// The script has run out when the row after the cursor has 0 in column 0.
bool ScriptRunOut() {
  const int32_t next = stage.scriptCursor + 1;
  if (next < 0 || next >= kStageRows) return true;
  return stage.stageTable[next][0] == 0;
}

}  // namespace

void ScriptEndAndBossTransition() {
  if (!ScriptRunOut() && !(stage.bossPhase == 0 && stage.bossEntering != 0)) return;
  if (stage.bossPhase != 0) {
    // The boss script starts again from its first row.
    stage.stageFrame = 0;
    stage.scriptCursor = -1;
    return;
  }
  if (stage.bossEntering == 0) {
    ShowLoadingScreen();
    LoadStageScript(stage.bossScriptPath);
    assets.SndStageMusic.Stop();
  }
  stage.bossEntering = -1;
  Enemy& boss = stage.enemies[kBossSlot];
  if (boss.y >= stage.bossTargetY) {
    stage.scriptCursor = -1;
    stage.stageFrame = 0;
    stage.bossEntering = 0;
    stage.bossPhase = True16;
    assets.SndBossMusic.SetCurrentPosition(0);
    assets.SndBossMusic.Play(1);
  } else {
    boss.y += kBossEntryStep;
    stage.stageFrame = 0;
  }
}

bool ClearCheck() {
  if (stage.bossPhase != 0 && stage.bossEntering == 0 && stage.enemies[kBossSlot].hp <= 0) {
    stage.stageCleared = True16;
    return true;
  }
  return false;
}

void Clamps() {
  if (stage.speedLevel <= 1) stage.speedLevel = 2;
  if (stage.attackLevel <= 0) stage.attackLevel = 1;
  if (stage.fireCooldown > 0) stage.fireCooldown -= 1;
}

void ComboTimer() {
  if (stage.comboTimer <= 0) return;
  stage.comboTimer -= 2;
  if (stage.comboTimer == 0) stage.comboCount = 0;
}

}  // namespace StageSteps
