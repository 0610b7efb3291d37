// Carrying out the due stageTable rows: enemies entering, enemies and the boss
// firing, the boss moving.
#include "shell/assets.h"
#include "stage/enemy_rules.h"
#include "stage/fire_patterns.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace {

using Row = std::array<int32_t, kStageColumns>;

constexpr int32_t kEnemyRow = 1, kShotRow = 2, kMoveRow = 3, kBossShotRow = 4;
using StageRules::kEnemyTypes;

// "#ENEMY". A script may name any slot and type; only slots 0..201 and types
// 0..9 have table entries, so a row naming anything else has no effect, as a
// row for an occupied slot has none.
void EnterEnemy(const Row& row) {
  int32_t slot = row[7];
  int32_t type = row[3];
  if (slot < 0 || slot >= kEnemySlots || type < 0 || type >= kEnemyTypes) return;
  Enemy& e = stage.enemies[slot];
  if (e.active != 0) return;
  e.type = type;
  e.pictureType = type;
  e.hp = row[6];
  e.move = row[4];
  e.x = row[2];
  e.y = -static_cast<double>(assets.EnemySize[type].height);  // just above the screen
  e.points = row[5];
  e.item = row[8];
  e.active = True16;
  e.halting = row[9] != 0 ? True16 : False16;
  e.haltY = row[10];
  e.haltTime = row[11];
  // Other movement kinds keep what the slot's previous occupant left.
  if (e.move >= 0 && e.move <= 2) {
    e.speed = StageRules::EnemySpeed(type);
    e.vx = 0;
  }
}

// "#TSHOT" from an enemy slot 0..200 that is active; the boss's slot fires only by "#BXYAT".
void EnemyFires(const Row& row) {
  int32_t slot = row[3];
  if (slot < 0 || slot >= kBossSlot) return;
  const Enemy& e = stage.enemies[slot];
  if (e.active == 0) return;
  StageRules::Muzzle m;
  m.x = e.x + assets.EnemySize[e.type].width / 2;
  m.y = e.y;
  m.laserX = e.x;  // a laser starts at the enemy's own corner, then hangs under it
  m.laserY = e.y;
  m.owner = slot;
  StageRules::FirePatternAt(row[2], m);
}

// "#BXYAT": only in the boss phase.
void BossFires(const Row& row) {
  if (stage.bossPhase == 0) return;
  const Enemy& boss = stage.enemies[kBossSlot];
  StageRules::Muzzle m;
  m.x = boss.x + row[3];
  m.y = boss.y + row[4];
  m.laserX = m.x;
  m.laserY = m.y;
  m.owner = StageRules::kBossOwner;
  m.offsetX = row[3];
  m.offsetY = row[4];
  StageRules::FirePatternAt(row[2], m);
}

void CarryOut(const Row& row) {
  switch (row[1]) {
    case kEnemyRow: EnterEnemy(row); break;
    case kShotRow: EnemyFires(row); break;
    case kMoveRow:
      stage.enemies[kBossSlot].x += row[2];
      stage.enemies[kBossSlot].y += row[3];
      break;
    case kBossShotRow: BossFires(row); break;
    default: break;
  }
}

}  // namespace

namespace StageSteps {

void CarryOutDueRows() {
  if (stage.bossEntering != 0) return;
  // A row of frame 0 is the end mark and never takes effect, even in the frame in
  // which a repeated boss script sets the clock back to 0; and the walk stops at
  // the table's last row.
  while (stage.scriptCursor >= -1 && stage.scriptCursor + 1 < kStageRows) {
    const Row& next = stage.stageTable[stage.scriptCursor + 1];
    if (next[0] == 0 || next[0] != stage.stageFrame) break;
    stage.scriptCursor += 1;
    CarryOut(next);
  }
}

}  // namespace StageSteps
