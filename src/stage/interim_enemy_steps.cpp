// Interim: the enemies' steps of the frame until their own files land (then this file goes).
// The due rows are passed over without effect, so the script still runs out.
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace StageSteps {

void CarryOutDueRows() {
  if (stage.bossEntering != 0) return;
  while (stage.scriptCursor + 1 < kStageRows && stage.stageTable[stage.scriptCursor + 1][0] == stage.stageFrame)
    ++stage.scriptCursor;
}
void UpdateItems() {}
void UpdateEnemyShots() {}
void UpdateEnemies() {}
void UpdateBoss() {}
int16_t BossContact(int32_t) { return 0; }
void ShipLoss(HitBy) {}
void DrawEnemyShots() {}
void DrawEnemies() {}
void DrawBoss() {}
void DrawExplosions() {}
void DrawItems() {}

}  // namespace StageSteps
