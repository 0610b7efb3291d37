// The steps of one stage frame, as functions over `stage` (and `assets`,
// `devices`), in their order: FrameSteps (RunStage.cpp) runs steps 1 to 15 and
// RunStage the rest. A test can set a state, run one step, or FrameSteps, and
// compare. Drawing steps draw into devices.SurfBack. Each group names the file
// that holds it (in src/stage).
#pragma once

#include <cstdint>

#include "input/DDIMdl.h"

namespace StageSteps {

// setup.cpp: set-up steps 1 to 8 (everything before the stage script is loaded).
void ResetStage();
// The levels, weapons and score that a stage start and a continue both reset.
void ResetLevelsAndScore();
// Ship-dependent values of set-up step 1 (shield, hit box, pickup box); also after a continue.
void ApplyShipType();

// phase.cpp: 1. Script end and boss transition.
void ScriptEndAndBossTransition();
// rows.cpp: 2. Carry out every due stageTable row (none while bossEntering).
void CarryOutDueRows();
// items.cpp: 3. Items: pickup, falling, removal.
void UpdateItems();
// enemy_shots.cpp: 4. Enemy shots: steering, hits on the ship, grazing, wiping out, movement, removal.
void UpdateEnemyShots();
// enemies.cpp: 5. Enemies 0..200: flash, hits, ramming, destruction, movement, removal.
void UpdateEnemies();
// boss.cpp: 6. The boss's hits, contact and destruction.
void UpdateBoss();
// True (-1) when the ship's hit box lies on a non-background pixel of the boss picture.
int16_t BossContact(int32_t picture);
// phase.cpp: 7. Clamps of speedLevel, attackLevel and the fire cooldown.
void Clamps();
// ship.cpp: 8. Movement, normal fire, laser, charge, from one pad reading and the keyboard.
void ShipInput(const JoyReading& pad);
// weapons_fire.cpp: the volleys of ship A and ship B.
void FireShipA();
void FireShipB();

// ship.cpp: the controls of one frame, read once from the keyboard and the pad reading.
struct ShipControls {
  bool up = false, down = false, left = false, right = false;
  bool fire = false, charge = false, laser = false;
};
ShipControls ReadShipControls(const JoyReading& pad);
// The parts of step 8, in their order.
void MoveShip(const ShipControls& c);       // ship.cpp
void NormalFire(const ShipControls& c);     // weapons_fire.cpp
void LaserControl(const ShipControls& c);   // weapons_laser.cpp
void ChargeControl(const ShipControls& c);  // weapons_charge.cpp
// background.cpp: 9. Star spawning, backdrop, stars moved and drawn.
void Background();
// phase.cpp: 10. Combo timer countdown.
void ComboTimer();
// weapons_shots.cpp: 11. Player shots: movement, removal, drawing.
void PlayerShots();
// 12. The ship (unless blinking), its barrier, the charge rings.
void DrawShip();         // ship.cpp
void DrawChargeRings();  // weapons_charge.cpp
// 13. Enemy shots, enemies, the boss, explosions, items.
void DrawEnemyShots();  // enemy_shots.cpp
void DrawEnemies();     // enemies.cpp
void DrawBoss();        // boss.cpp
void DrawExplosions();  // items.cpp
void DrawItems();       // items.cpp
// weapons_laser.cpp: 14. Laser beams.
void DrawBeams();
// hud.cpp: 15. Head-up display, first block; 19. the status line.
void DrawHudFirstBlock();
void DrawStatusLine();

// Where the input step's pad reading comes from: RunStage reads the pad
// (ScreenIO::ReadPad); tests, tools and benchmarks give a reading of their own.
using PadSource = void (*)(JoyReading& pad);
// A cleared reading, as a game without a pad reads.
void NoPad(JoyReading& pad);
// RunStage.cpp: steps 1 to 15 of one frame (after pacing), in their order. The
// pad is read from `readPad` after step 7, so that it is never older than the
// boss's loading screen of step 1; the reading is returned for step 17.
JoyReading FrameSteps(PadSource readPad);
// phase_end.cpp: 16. Game over: true when the loop ends (the continue was refused); a continue resets.
bool GameOverCheck();
// phase_end.cpp: the resets of an accepted continue.
void ContinueResets();
// phase_end.cpp: 17. Pause: true when the loop ends (Escape or BT4 while paused).
bool PauseCheck(const JoyReading& pad);
// phase.cpp: 18. Clear: true (and stageCleared) when the boss is down in the boss fight.
bool ClearCheck();
// phase_end.cpp: leaving: both musics stopped, then the results screen.
void LeaveStage();

// collisions.cpp: the ship's loss when it is hit, one rule in three variants.
enum class HitBy { EnemyShot, EnemyBody, BossBody };
void ShipLoss(HitBy by);

}  // namespace StageSteps
