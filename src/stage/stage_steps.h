// The steps of one stage frame, as functions over `stage` (and `assets`,
// `devices`), called by RunStage in this order. A test can set a state, run one
// step and compare. Drawing steps draw into devices.SurfBack.
#pragma once

#include <cstdint>

#include "input/DDIMdl.h"

namespace StageSteps {

// Set-up steps 1 to 8 (everything before the stage script is loaded).
void ResetStage();
// The levels, weapons and score that a stage start and a continue both reset.
void ResetLevelsAndScore();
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

// The controls of one frame, read once from the keyboard and the pad reading.
struct ShipControls {
  bool up = false, down = false, left = false, right = false;
  bool fire = false, charge = false, laser = false;
};
ShipControls ReadShipControls(const JoyReading& pad);
// The parts of step 8, in their order.
void MoveShip(const ShipControls& c);
void NormalFire(const ShipControls& c);
void LaserControl(const ShipControls& c);
void ChargeControl(const ShipControls& c);
// 9. Star spawning, backdrop, stars moved and drawn.
void Background();
// 10. Combo timer countdown.
void ComboTimer();
// 11. Player shots: movement, removal, drawing.
void PlayerShots();
// 12. The ship (unless blinking), its barrier, the charge rings.
void DrawShip();
void DrawChargeRings();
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

// Steps 1 to 7: the script, items, enemy shots, enemies, the boss, the clamps.
void StepsBeforeInput();
// Steps 8 to 15: the input step with this pad reading, then the drawing and the display.
void StepsFromInput(const JoyReading& pad);
// Steps 1 to 15 of one frame (after pacing), with a pad reading given beforehand.
void FrameSteps(const JoyReading& pad);
// 16. Game over: true when the loop ends (the continue was refused); a continue resets.
bool GameOverCheck();
// The resets of an accepted continue.
void ContinueResets();
// 17. Pause: true when the loop ends (Escape or BT4 while paused).
bool PauseCheck(const JoyReading& pad);
// 18. Clear: true (and stageCleared) when the boss is down in the boss fight.
bool ClearCheck();
// Leaving: both musics stopped, then the results screen.
void LeaveStage();

// The ship's loss when it is hit, one rule in three variants.
enum class HitBy { EnemyShot, EnemyBody, BossBody };
void ShipLoss(HitBy by);

}  // namespace StageSteps
