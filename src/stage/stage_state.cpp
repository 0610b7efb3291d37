#include "stage/stage_state.h"

#include <cmath>
#include <string>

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

// Ranges by the rules, checked at every frame by the game fuzzer. 16-bit booleans are -1
// or 0. The ship's position has no tighter rule than the 16 bits it is drawn with: it may
// pass an edge by a step less than 2 x speedLevel and stay there, and a hit then lowers
// speedLevel, so a range worked out from the present speed would not hold.
constexpr plat::Range kBool{-1, 0};
constexpr plat::Range kInt32{-2147483648.0, 2147483647.0};
const plat::FieldRegistrar kFields[] = {
    {"playerX", &stage.playerX, {-32768, 32767}},
    {"playerY", &stage.playerY, {-32768, 32767}},
    {"speedLevel", &stage.speedLevel, {2, kInt32.hi}},  // raised to 2 every frame, no upper limit
    {"attackLevel", &stage.attackLevel, {1, 10}},
    {"shotPower", &stage.shotPower, {5, 30}},
    {"damageFactor", &stage.damageFactor, {1, 2}},
    {"shieldLevel", &stage.shieldLevel, {0, 5}},
    {"invulnTimer", &stage.invulnTimer, {0, 60}},
    {"livesLeft", &stage.livesLeft, {-1, 9}},  // "Life" is 0..9; below 0 the continue prompt opens
    {"fireCooldown", &stage.fireCooldown, {0, 8}},
    {"laserGauge", &stage.laserGauge, {0, 100}},
    {"laserActive", &stage.laserActive, kBool},
    {"chargeValue", &stage.chargeValue, {0, 1000}},
    // A score below 0 needs a script row of negative points: the table check below.
    {"score", &stage.score, kInt32},
    {"displayedScore", &stage.displayedScore, kInt32},
    {"comboCount", &stage.comboCount, {0, kInt32.hi}},
    {"comboTimer", &stage.comboTimer, {0, 240}},
    {"stageFrame", &stage.stageFrame, {0, kInt32.hi}},
    {"scriptCursor", &stage.scriptCursor, {-1, kStageRows - 1}},
    {"bossEntering", &stage.bossEntering, kBool},
    {"bossPhase", &stage.bossPhase, kBool},
    {"stageCleared", &stage.stageCleared, kBool},
    // A window of 2000 ms releases frames 1 to 60 on time; the wait for the 61st runs past
    // the window's end before the next frame's top starts a new one, so one frame more at most.
    {"frameInPeriod", &stage.frameInPeriod, {1, 62}},
    {"framesLastPeriod", &stage.framesLastPeriod, {0, 61}},
    {"periodStartTick", &stage.periodStartTick},
    {"charging", &stage.charging, kBool},
    {"chargeArmed", &stage.chargeArmed, kBool},
    {"chargeSoundPlayed", &stage.chargeSoundPlayed, kBool},
    // Ship A's boxes, or ship B's.
    {"hitOffsetX", &stage.hitOffsetX, {16, 35}},
    {"hitOffsetY", &stage.hitOffsetY, {25, 39}},
    {"hitWidth", &stage.hitWidth, {0, 1}},
    {"hitHeight", &stage.hitHeight, {0, 3}},
    {"pickupWidth", &stage.pickupWidth, {34, 71}},
    {"pickupHeight", &stage.pickupHeight, {51, 58}},
    {"activePlayerShots", std::function<double()>(ActivePlayerShots), {0, kPlayerShotSlots}},
};

// Whether an enemy, or a row of the loaded script, gives negative points: only then may the
// score fall below 0 ("#ENEMY" rows are kind 1, their points in column 5).
bool ScriptHasNegativePoints() {
  for (const Enemy& e : stage.enemies)
    if (e.points < 0) return true;
  for (const auto& row : stage.stageTable)
    if (row[1] == 1 && row[5] < 0) return true;
  return false;
}

std::string Slot(int32_t i, const char* why) { return "slot " + std::to_string(i) + " " + why; }
bool Finite(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The tables' rules: every slot's flag a 16-bit boolean, positions and speeds finite,
// kinds and timers within what their pictures and rules allow.
const plat::TableCheckRegistrar kTableChecks[] = {
    {"enemies",
     [] {
       for (int32_t i = 0; i < kEnemySlots; ++i) {
         const Enemy& e = stage.enemies[i];
         if (!In(e.active, -1, 0)) return Slot(i, "active is not a boolean");
         if (!Finite(e.x, e.y, e.vx, e.speed)) return Slot(i, "has a position or speed that is not finite");
         if (e.active != 0 && i != kBossSlot && (!In(e.type, 0, 9) || !In(e.pictureType, 0, 9)))
           return Slot(i, "has a type outside 0..9");
         if (!In(stage.enemyFlash[i], 0, 15)) return Slot(i, "has a hit flash outside 0..15");
       }
       return std::string();
     }},
    {"enemyShots",
     [] {
       for (int32_t i = 0; i < kEnemyShotSlots; ++i) {
         const EnemyShot& s = stage.enemyShots[i];
         if (!In(s.active, -1, 0) || !In(s.grazed, -1, 0)) return Slot(i, "active or grazed is not a boolean");
         if (s.active == 0) continue;
         if (!Finite(s.x, s.y, s.vx, s.vy)) return Slot(i, "has a position or speed that is not finite");
         if (!In(s.picture, 0, 3) && s.picture != 13) return Slot(i, "has a picture other than 0..3 and 13");
         if (!In(stage.enemyLaserOwner[i], -1, kEnemySlots - 1))
           return Slot(i, "has a laser owner outside the enemies");
       }
       return std::string();
     }},
    {"playerShots",
     [] {
       for (int32_t i = 0; i < kPlayerShotSlots; ++i) {
         const PlayerShot& s = stage.playerShots[i];
         if (!In(s.active, -1, 0) || !In(s.pierce, -1, 0)) return Slot(i, "active or pierce is not a boolean");
         if (s.active != 0 && !In(s.kind, 0, 6)) return Slot(i, "has a kind outside 0..6");
       }
       for (int32_t b = 0; b < 5; ++b)
         if (!In(stage.laserBeamSlot[b], -1, kPlayerShotSlots - 1)) return Slot(b, "of the beams is outside the shots");
       for (int32_t r = 0; r < 7; ++r)
         if (!In(stage.chargeRing[r], -10, 70)) return Slot(r, "of the charge rings is outside -10..70");
       return std::string();
     }},
    {"stars",
     [] {
       for (int32_t i = 0; i < kStarSlots; ++i)
         if (stage.stars[i].active != 0 && !In(stage.starKind[i], 0, 2)) return Slot(i, "has a kind outside 0..2");
       return std::string();
     }},
    {"items",
     [] {
       for (int32_t i = 0; i < kItemSlots; ++i)
         if (!In(stage.items[i].type, 0, 5)) return Slot(i, "has a type outside 0..5");
       for (int32_t i = 0; i < kBlastSlots; ++i)
         if (!In(stage.blastTimer[i], 0, 30)) return Slot(i, "of the explosions has a timer outside 0..30");
       return std::string();
     }},
};

const plat::TableCheckRegistrar kScoreCheck("score", [] {
  if ((stage.score < 0 || stage.displayedScore < 0) && !ScriptHasNegativePoints())
    return "score " + std::to_string(stage.score) + ", shown " + std::to_string(stage.displayedScore) +
           ", below 0 though no enemy gives negative points";
  return std::string();
});
}  // namespace
