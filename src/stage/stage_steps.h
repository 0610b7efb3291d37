// The steps of one stage frame, as functions over `stage` (and `assets`,
// `devices`), called by RunStage in this order. A test can set a state, run one
// step and compare. Drawing steps draw into devices.SurfBack.
#pragma once

#include <cstdint>

#include "input/DDIMdl.h"

namespace StageSteps {

// Set-up steps 1 to 8 (everything before the stage script is loaded).
void ResetStage();
// Ship-dependent values of set-up step 1 (shield, hit box, pickup box); also after a continue.
void ApplyShipType();

// 1. Script end and boss transition.
void ScriptEndAndBossTransition();
// 2. Carry out every due stageTable row (none while bossEntering).
void CarryOutDueRows();
// 3. Items: pickup, falling, removal.
void UpdateItems();
// 4. Enemy shots: steering, hits on the ship, grazing, wiping out, movement, removal.
void UpdateEnemyShots();
// 5. Enemies 0..200: flash, hits, ramming, destruction, movement, removal.
void UpdateEnemies();
// 6. The boss's hits, contact and destruction.
void UpdateBoss();
// True (-1) when the ship's hit box lies on a non-background pixel of the boss picture.
int16_t BossContact(int32_t picture);
// 7. Clamps of speedLevel, attackLevel and the fire cooldown.
void Clamps();
// 8. Movement, normal fire, laser, charge, from one pad reading and the keyboard.
void ShipInput(const JoyReading& pad);
void FireShipA();
void FireShipB();
// 9. Star spawning, backdrop, stars moved and drawn.
void Background();
// 10. Combo timer countdown.
void ComboTimer();
// 11. Player shots: movement, removal, drawing.
void PlayerShots();
// 12. The ship (unless blinking), its barrier, the charge rings.
void DrawShip();
// 13. Enemy shots, enemies, the boss, explosions, items.
void DrawEnemyShots();
void DrawEnemies();
void DrawBoss();
void DrawExplosions();
void DrawItems();
// 14. Laser beams.
void DrawBeams();
// 15. Head-up display, first block; 19. the status line.
void DrawHudFirstBlock();
void DrawStatusLine();

// The ship's loss when it is hit, one rule in three variants.
enum class HitBy { EnemyShot, EnemyBody, BossBody };
void ShipLoss(HitBy by);

}  // namespace StageSteps
