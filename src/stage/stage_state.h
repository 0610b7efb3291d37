// The stage's state: every table fixed in size, allocated once for the run, and
// reset in one place when a stage starts. Booleans are 16-bit: -1 True, 0 False.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int32_t kEnemySlots = 202;  // 0..200 enemies, 201 the boss
constexpr int32_t kBossSlot = 201;
constexpr int32_t kEnemyShotSlots = 1801;
constexpr int32_t kPlayerShotSlots = 201;
constexpr int32_t kStarSlots = 61;
constexpr int32_t kItemSlots = 21;
constexpr int32_t kBlastSlots = 101;
constexpr int32_t kStageRows = 20001;
constexpr int32_t kStageColumns = 12;

constexpr int16_t True16 = -1;
constexpr int16_t False16 = 0;

struct Enemy {
  double x = 0, y = 0;
  double vx = 0;     // sideways movement per frame
  double speed = 0;  // downward movement per frame
  int32_t move = 0;  // 0 straight down, 1 turns left, 2 turns right below y 140
  int32_t type = 0;
  int32_t pictureType = 0;
  int32_t hp = 0;
  int32_t item = 0;
  int32_t points = 0;
  int16_t active = 0;
  int16_t halting = 0;
  int32_t haltY = 0;
  int32_t haltTime = 0;
};

// Also the layout of a star (x, y, active).
struct PlayerShot {
  int32_t x = 0, y = 0;
  int32_t vx = 0, vy = 0;  // subtracted from x and y every frame
  int32_t width = 0, height = 0;
  int32_t kind = 0;
  int16_t pierce = 0;
  int16_t active = 0;
};

struct EnemyShot {
  double x = 0, y = 0;
  double vx = 0, vy = 0;
  int32_t width = 0, height = 0;
  int32_t picture = 0;  // 0..3 SurfEnemyShot, 13 a laser
  int32_t homingTime = 0;
  int16_t active = 0;
  int16_t grazed = 0;
};

struct Item {
  int32_t x = 650, y = 0;
  int32_t type = 0;  // 0 free, 1..5
};

struct Stage {
  // frame timing
  int32_t frameInPeriod = 1;
  int32_t periodStartTick = 0;
  int32_t framesLastPeriod = 60;

  // script clock and phase
  int32_t stageFrame = 0;
  int32_t scriptCursor = -1;
  int32_t bossEntering = 0;  // 32-bit boolean
  int16_t bossPhase = 0;
  int16_t stageCleared = 0;
  std::string bossScriptPath;  // set at stage start; loaded when the stage script runs out
  std::array<std::array<int32_t, kStageColumns>, kStageRows> stageTable{};

  // background, shared with the title and the options
  std::array<PlayerShot, kStarSlots> stars{};
  std::array<int32_t, kStarSlots> starKind{};

  // player ship
  int32_t shipType = 0;
  int32_t playerX = 320, playerY = 240;
  int32_t hitOffsetX = 16, hitOffsetY = 25, hitWidth = 1, hitHeight = 0;
  int32_t pickupWidth = 34, pickupHeight = 51;
  int32_t speedLevel = 2;
  int32_t attackLevel = 1;
  int32_t shotPower = 5;
  int32_t damageFactor = 1;
  int32_t shieldLevel = 0;
  int32_t invulnTimer = 0;
  int32_t livesLeft = 4;

  // player weapons
  std::array<PlayerShot, kPlayerShotSlots> playerShots{};
  int32_t fireCooldown = 0;
  int32_t laserGauge = 100;
  int16_t laserActive = 0;
  std::array<int32_t, 5> laserBeamSlot{-1, -1, -1, -1, -1};
  int32_t chargeValue = 0;
  int16_t charging = 0;
  int16_t chargeArmed = 0;
  int16_t chargeSoundPlayed = 0;
  std::array<int32_t, 7> chargeRing{};

  // enemies and boss
  std::array<Enemy, kEnemySlots> enemies{};
  std::array<int32_t, kEnemySlots> enemyFlash{};
  int32_t bossPicture = 0;
  int32_t bossMaxHp = 0;
  int32_t bossTargetY = 0;

  // enemy shots
  std::array<EnemyShot, kEnemyShotSlots> enemyShots{};
  std::array<int32_t, kEnemyShotSlots> enemyLaserTimer{};
  std::array<int32_t, kEnemyShotSlots> enemyLaserOwner{};
  std::array<int32_t, kEnemyShotSlots> enemyLaserOffsetX{};
  std::array<int32_t, kEnemyShotSlots> enemyLaserOffsetY{};

  // explosions and items
  std::array<int32_t, kBlastSlots> blastTimer{};
  std::array<int32_t, kBlastSlots> blastX{};
  std::array<int32_t, kBlastSlots> blastY{};
  std::array<Item, kItemSlots> items{};

  // score
  int32_t score = 0;
  int32_t displayedScore = 0;
  int32_t comboCount = 0;
  int32_t comboTimer = 0;
};

// The one stage of the run (module-level, never freed; RunStage resets it).
extern Stage stage;
