// Hits, damage, the ship's loss, grazing, shooting down, kills and their score.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "stage/collisions.h"
#include "stage_enemy_fixture.h"

namespace enemytest {
namespace {

using StageSteps::HitBy;
// The two ends of int32_t serve the saturation cases: damage below kMin, a score above kMax and a
// shot whose right edge would not fit in 32 bits.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(BoxTests, OverlapIsStrictAndTouchInclusive) {
  using StageRules::Box;
  struct Case {
    Box a, b;
    bool overlap, touch;
  };
  // Boxes are x, y, width, height. In the second row the first box ends at 0 + 10 = 10, where the
  // other begins: equal edges fail the strict test but pass the inclusive one. The flat box of the
  // fourth row has its top and bottom both at 25, strictly between 20 and 26, so it overlaps
  // although it has no area.
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, true, true},
      {{0, 0, 10, 10}, {10, 0, 5, 5}, false, true},  // shared edge
      {{0, 0, 10, 10}, {11, 0, 5, 5}, false, false},
      {{16, 25, 1, 0}, {11, 20, 6, 6}, true, true},   // ship A's flat hit box inside a shot
      {{16, 25, 1, 0}, {11, 25, 6, 6}, false, true},  // on the shot's top edge
      {{16, 25, 1, 0}, {17, 20, 6, 6}, false, true},  // right end on the shot's left edge
      {{16, 25, 1, 0}, {10, 20, 6, 6}, false, true},  // the shot's right edge on the left end
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StageRules::Overlap(c.a, c.b), c.overlap) << c.b.x << "," << c.b.y;
    EXPECT_EQ(StageRules::Touch(c.a, c.b), c.touch) << c.b.x << "," << c.b.y;
  }
}

// The quick test over whole-pixel edges answers as the box test would, shot by shot,
// for each step's choice of shots, on targets whose edges fall on, just beside and
// between whole pixels; it never says no when a shot's edges lie beyond its range.
TEST_F(StageTest, ShotFilterAgreesWithTheBoxTest) {
  using StageRules::Box;
  using StageRules::ShotsFor;
  PutPlayerShot(0, 100, 200, 7, 28, 0, false);
  PutPlayerShot(3, -6, -30, 16, 28, 1, true);
  PutPlayerShot(7, 300, 50, 0, 5, 0, false);  // no width: overlaps nothing
  // An inactive slot that is no beam must be left out for both uses. One of the corners below lies
  // on this shot, so a filter that took it in would answer yes where the box test says no.
  PutPlayerShot(9, 400, 300, 20, 20, 0, false).active = False16;
  PutPlayerShot(200, 630, 460, 28, 28, 0, false);
  PutPlayerShot(12, 500, 0, 39, 400, 0, true).active = False16;  // beam 0: shoots down, hits by its own rule
  PutPlayerShot(13, 50, 0, 39, 400, 0, true);                    // beam 2: hits by its own rule only
  // The entries are slot numbers in playerShots, and -1 matches no slot. Slot 12 stands first and
  // is inactive, slot 13 stands third and is active, so the two uses must treat them differently.
  stage.laserBeamSlot = {12, -1, 13, -1, -1};
  // States the choice of shots a second time, apart from MakeShotBoxes, so the two can be checked
  // against each other. Wiping out takes active shots, and the first two beams even when inactive;
  // hits take active shots that are no beam. Slot 12 therefore takes part in wiping out alone, and
  // so does slot 13, which is active but is a beam.
  auto takesPart = [](ShotsFor use, int32_t j) {
    const PlayerShot& p = stage.playerShots[j];
    const auto& beams = stage.laserBeamSlot;
    const bool beam = std::find(beams.begin(), beams.end(), j) != beams.end();
    return use == ShotsFor::WipeOut ? p.active != 0 || j == beams[0] || j == beams[1] : p.active != 0 && !beam;
  };
  std::vector<Box> targets;
  // The tiny offsets catch rounding to the wrong side. Shot 0 ends at x = 100 + 7 = 107: a target
  // starting at 107 - 1e-9 still overlaps it, one starting at 107 does not.
  const double near[] = {-1e-9, 0, 1e-9, 0.25, 0.5, 0.999999};
  // Top left corners of the shots placed above and, except for slots 7 and 9, their bottom right
  // corners too: slot 200 gives (630, 460) and (630 + 28, 460 + 28) = (658, 488).
  const int32_t edges[][2] = {{100, 200}, {107, 228}, {-6, -30}, {10, -2},   {300, 50}, {400, 300},
                              {630, 460}, {658, 488}, {500, 0},  {539, 400}, {50, 0},   {89, 400}};
  // 12 corners, 6 x 6 offsets, 4 sizes and 2 sides make 3456 targets.
  for (const auto& e : edges)
    for (double dx : near)
      for (double dy : near)
        for (double w : {0.0, 0.5, 1.0, 6.0})
          for (int32_t side = 0; side < 2; ++side) {
            // The target's left/top edge or its right/bottom edge on the shot's.
            const double x = e[0] + dx - side * w, y = e[1] + dy - side * w;
            targets.push_back(Box{x, y, w, w});
          }
  for (ShotsFor use : {ShotsFor::WipeOut, ShotsFor::Hits}) {
    StageRules::ShotBoxes shots;
    // Once per use is enough, because nothing in the loop over the targets changes the shots.
    StageRules::MakeShotBoxes(shots, use);
    for (const Box& t : targets) {
      // The slow answer: each slot that takes part goes through the exact box test.
      bool any = false;
      for (int32_t j = 0; j < kPlayerShotSlots; ++j)
        any = any || (takesPart(use, j) && StageRules::Overlap(StageRules::ShotBox(stage.playerShots[j]), t));
      // Equality is asked for, so a needless yes fails here just as a wrong no does.
      EXPECT_EQ(StageRules::MayOverlapAny(shots, t), any)
          << (use == ShotsFor::WipeOut ? "wipe-out " : "hits ") << t.x << "," << t.y << " " << t.width;
    }
  }
  // A target without a place, or one far beyond the screen, and a shot far beyond it:
  // the quick test gives up and sends the target to the box test.
  StageRules::ShotBoxes shots;
  StageRules::MakeShotBoxes(shots, ShotsFor::Hits);
  // Comparisons with NaN are false, so a plain range check could take this target for a miss; the
  // filter has to answer yes instead.
  EXPECT_TRUE(StageRules::MayOverlapAny(shots, Box{std::nan(""), 200, 6, 6}));
  EXPECT_TRUE(StageRules::MayOverlapAny(shots, Box{1e300, 200, 6, 6}));
  // The counterpart to the last check below: with the shots in range, this same target gets a no.
  EXPECT_FALSE(StageRules::MayOverlapAny(shots, Box{1000, 1000, 1, 1}));
  // The right edge, kMax - 3 + 7, does not fit in int32_t, so the edge sum must not be made in 32
  // bits.
  PutPlayerShot(100, kMax - 3, 0, 7, 28, 0, false);
  // The boxes are made again so that the shot just placed is among them.
  StageRules::MakeShotBoxes(shots, ShotsFor::Hits);
  EXPECT_TRUE(StageRules::MayOverlapAny(shots, Box{1000, 1000, 1, 1}));
}

// The boss's form (one target, the exact test at once) and the enemies' form (the filter
// first) leave the same hit points, flash, shots, combo and hit sounds, over many random
// layouts of shots, beams (some named twice or out of range) and targets near them.
TEST_F(StageTest, OneTargetFormHitsAsTheFilteredForm) {
  using StageRules::Box;
  // The fixed seed repeats the same layouts on each run with the same standard library, so the
  // layout number in a failure message can be found again. Another library may turn the same
  // generator output into other values.
  std::mt19937 random(24);
  auto pick = [&random](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
  auto place = [&random](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  int32_t hitLayouts = 0, missLayouts = 0;
  for (int32_t layout = 0; layout < 3000; ++layout) {
    SCOPED_TRACE(testing::Message() << "layout " << layout);
    stage.playerShots = {};
    // A slot is filled when pick(0, spread) gives 0: about one in 41 when sparse, one in 9 when
    // crowded.
    const int32_t spread = pick(0, 1) ? 40 : 8;  // sparse or crowded
    for (int32_t j = 0; j < kPlayerShotSlots; ++j) {
      if (pick(0, spread) != 0) continue;
      PutPlayerShot(j, pick(-40, 680), pick(-40, 520), pick(0, 40), pick(0, 40), pick(0, 7), pick(0, 3) == 0).active =
          pick(0, 5) ? True16 : False16;
    }
    for (int32_t& slot : stage.laserBeamSlot) {
      // Two thirds of the entries are -1. The rest run from -2 to 202, so some name no slot, and
      // two may name the same one or a slot that already holds an ordinary shot.
      slot = pick(0, 2) ? -1 : pick(-2, 202);
      // Both forms have to cope with an entry out of range, but PutPlayerShot indexes the array
      // directly, so such an entry must not reach it.
      if (slot >= 0 && slot < kPlayerShotSlots)
        PutPlayerShot(slot, pick(-40, 680), 0, 39, pick(0, 480), 0, true).active = pick(0, 1) ? True16 : False16;
    }
    stage.attackLevel = pick(1, 10);
    stage.damageFactor = pick(1, 3);
    stage.comboCount = pick(0, 3);
    stage.comboTimer = pick(0, 240);
    const Box target{place(-60, 680), place(-60, 520), place(0, 222), place(0, 222)};
    const int32_t hp = pick(-100, 2000);
    // The first form may use up shots and move the combo on, so what it can change is copied
    // beforehand and put back before the second form runs.
    const auto shotsBefore = stage.playerShots;
    const int32_t comboCount = stage.comboCount, comboTimer = stage.comboTimer;

    int32_t hpOne = hp, flashOne = 0;
    StageRules::TakePlayerShots(target, hpOne, flashOne);
    const auto shotsOne = stage.playerShots;
    const int32_t comboCountOne = stage.comboCount, comboTimerOne = stage.comboTimer;
    const size_t soundsOne = hitSound->ops.size();

    // The second form must start from the same shots and combo as the first, and with an empty
    // sound list, or the comparisons below would measure leftovers.
    stage.playerShots = shotsBefore;
    stage.comboCount = comboCount;
    stage.comboTimer = comboTimer;
    hitSound->ops.clear();
    StageRules::ShotBoxes shots;
    // This has to come after the shots are put back: made earlier, the boxes would lack those the
    // first form used up.
    StageRules::MakeShotBoxes(shots, StageRules::ShotsFor::Hits);
    int32_t hpMany = hp, flashMany = 0;
    StageRules::TakePlayerShots(target, shots, hpMany, flashMany);

    EXPECT_EQ(hpOne, hpMany);
    EXPECT_EQ(flashOne, flashMany);
    EXPECT_EQ(comboCountOne, stage.comboCount);
    EXPECT_EQ(comboTimerOne, stage.comboTimer);
    EXPECT_EQ(soundsOne, hitSound->ops.size()) << "hit sounds";
    for (int32_t j = 0; j < kPlayerShotSlots; ++j)
      EXPECT_EQ(shotsOne[j].active, stage.playerShots[j].active) << "shot " << j;
    // The next layout's first count is read straight from this list, so it must begin empty.
    hitSound->ops.clear();
    // A layout counts as a hit when the hit points changed. The conditional picks which of the two
    // counters is raised.
    ++(hpOne != hp ? hitLayouts : missLayouts);
  }
  // Both kinds of layout are common enough for the comparison to mean something.
  EXPECT_GT(hitLayouts, 500);
  // At least 501 of the 3000 layouts must fall on each side, or the two forms might agree merely
  // because almost nothing was hit, or almost everything.
  EXPECT_GT(missLayouts, 500);
}

// expected is the enemy's hit points after one step. kind has no effect on a beam row, which
// places its shot with kind 0.
struct DamageCase {
  int32_t hp, kind, attack, factor;
  bool beam;
  int32_t expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamageCase; without it a failing case is printed as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << "hp " << c.hp << (c.beam ? " beam" : " kind ") << (c.beam ? "" : std::to_string(c.kind)) << " attack "
      << c.attack << " factor " << c.factor;
}

class DamageTest : public StageTest, public ::testing::WithParamInterface<DamageCase> {};

// A shot or beam hitting an enemy through the enemies' step, with the halves-to-even rule.
TEST_P(DamageTest, EnemyLosesHitPoints) {
  const DamageCase c = GetParam();
  stage.attackLevel = c.attack;
  stage.damageFactor = c.factor;
  // Far from the enemy at (100, 100), so ramming does not mix with the hit.
  PlaceShip(300, 400);
  PutEnemy(0, 0, 100, 100, c.hp).item = 0;
  if (c.beam) {
    PutPlayerShot(7, 110, 0, 39, 300, 0, true).active = False16;  // a beam tests whether active or not
    stage.laserBeamSlot[0] = 7;
    stage.laserActive = True16;
  } else {
    PutPlayerShot(3, 105, 105, 7, 28, c.kind, false);
  }
  StageSteps::UpdateEnemies();
  EXPECT_EQ(stage.enemies[0].hp, c.expected);
  // Both ways of being hit set the flash to 15.
  EXPECT_EQ(stage.enemyFlash[0], 15);
  if (!c.beam) { EXPECT_EQ(stage.playerShots[3].active, 0) << "a non-piercing shot is used up"; }
}

// Rounding is applied to the hit points that remain, not to the damage. The first two rows take
// 1.5 each: 10 - 1.5 = 8.5 and 9 - 1.5 = 7.5 both go to 8. Rounding the damage to 2 first would
// leave 7 in the second row. The last two rows start just above kMin, where a plain subtraction
// would go past the end of the type.
INSTANTIATE_TEST_SUITE_P(Rounding, DamageTest,
                         ::testing::Values(DamageCase{10, 0, 1, 1, false, 8},  // 8.5 goes to 8
                                           DamageCase{9, 0, 1, 1, false, 8},   // 7.5 goes to 8
                                           DamageCase{10, 5, 1, 1, false, 6},  // charged: 6.5 goes to 6
                                           DamageCase{10, 6, 1, 1, false, 6},
                                           DamageCase{10, 4, 1, 1, false, 8},  // kind 4 is not a charged shot
                                           DamageCase{100, 0, 3, 2, false, 96}, DamageCase{100, 6, 10, 2, false, 49},
                                           DamageCase{100, 0, 1, 1, true, 98}, DamageCase{100, 0, 10, 2, true, 60},
                                           DamageCase{kMin + 1, 5, 10, 2, false, kMin},  // saturates, no overflow
                                           DamageCase{kMin + 3, 0, 10, 2, true, kMin}));

TEST_F(StageTest, PiercingShotStaysAndHitSoundRestarts) {
  PlaceShip(300, 400);
  PutEnemy(0, 0, 100, 100, 50);
  PutPlayerShot(3, 105, 105, 7, 28, 3, true);
  StageSteps::UpdateEnemies();
  EXPECT_EQ(stage.playerShots[3].active, True16);
  // The order matters: the buffer is stopped and rewound before it plays, so a hit during an
  // earlier hit's sound is heard from the start.
  EXPECT_EQ(hitSound->ops, (std::vector<std::string>{"Stop", "SetCurrentPosition 0", "Play 0"}));
}

TEST_F(StageTest, BeamReachesOnlyBelowItsLowerEnd) {
  PlaceShip(300, 400);
  PutEnemy(0, 0, 100, 100, 50);
  PutEnemy(1, 0, 100, 300, 50);  // below the beam's lower end at y 200
  // The beam covers x 90 to 129 and y 0 to 200. Both enemies stand at x 100, so the height alone
  // decides which of them is hit.
  PutPlayerShot(7, 90, 0, 39, 200, 0, true);
  stage.laserBeamSlot[0] = 7;
  StageSteps::UpdateEnemies();
  EXPECT_EQ(stage.enemies[0].hp, 48);
  EXPECT_EQ(stage.enemies[1].hp, 50);
  EXPECT_EQ(stage.comboCount, 1) << "beam 0 feeds the combo";
  EXPECT_EQ(stage.comboTimer, 240);
}

// killNumber is the combo count once the kill has been added, not the count before it.
struct ComboCase {
  int32_t killNumber, points, expectedScore;
};

void PrintTo(const ComboCase& c, std::ostream* os) { *os << "kill " << c.killNumber << " of " << c.points; }

class ComboTest : public StageTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(ComboTest, KillScoresWithMultiplier) {
  const ComboCase c = GetParam();
  PlaceShip(300, 400);
  // One less than the kill's number, since the kill adds one itself. The timer must be above zero
  // or the combo would start over.
  stage.comboCount = c.killNumber - 1;
  stage.comboTimer = 100;
  PutEnemy(0, 0, 100, 100, 0).points = c.points;  // hp 0: destroyed in its first frame
  StageSteps::UpdateEnemies();
  EXPECT_EQ(stage.enemies[0].active, 0);
  EXPECT_EQ(stage.comboCount, c.killNumber);
  EXPECT_EQ(stage.comboTimer, 240);
  EXPECT_EQ(stage.score, c.expectedScore);
}

// The multiplier rises at each ten and already applies to the kill that reaches it: kill 9 scores
// 100, kill 10 scores 200, kill 19 still 200 and kill 20 scores 300. Tripling kMax or kMin stops
// at that same limit instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Multiplier, ComboTest,
                         ::testing::Values(ComboCase{1, 100, 100}, ComboCase{9, 100, 100}, ComboCase{10, 100, 200},
                                           ComboCase{19, 100, 200}, ComboCase{20, 100, 300}, ComboCase{20, kMax, kMax},
                                           ComboCase{20, kMin, kMin}));

TEST_F(StageTest, ComboRestartsWhenItsTimerHasRunOut) {
  PlaceShip(300, 400);
  stage.comboCount = 25;
  // With no time left the old count of 25 is dropped and the first kill counts as 1. Had the combo
  // gone on, kills 26 and 27 would have scored 3 x 70 each, 420 instead of 140.
  stage.comboTimer = 0;
  PutEnemy(0, 0, 100, 100, 0).points = 70;
  PutEnemy(1, 0, 200, 100, 0).points = 70;
  StageSteps::UpdateEnemies();
  EXPECT_EQ(stage.comboCount, 2) << "the second kill counts with the combo the first started";
  EXPECT_EQ(stage.score, 140);
}

TEST_F(StageTest, ScoreSaturatesAtTheTop) {
  PlaceShip(300, 400);
  // Only 10 points are left below the limit, so adding 1000 must stop at kMax and not wrap round
  // to a negative score.
  stage.score = kMax - 10;
  PutEnemy(0, 0, 100, 100, 0).points = 1000;
  StageSteps::UpdateEnemies();
  EXPECT_EQ(stage.score, kMax);
}

// The values before the hit that are not listed here are the same for each row and set in the
// test: 4 lives, power 12, attack 3, speed 3.
struct LossCase {
  HitBy by;
  int32_t shield, invuln;
  // afterwards
  int32_t shieldAfter, livesAfter, invulnAfter, powerAfter, attackAfter, speedAfter;
  bool sound;
};

void PrintTo(const LossCase& c, std::ostream* os) {
  *os << "variant " << static_cast<int>(c.by) << " shield " << c.shield << " invuln " << c.invuln;
}

class ShipLossTest : public StageTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(ShipLossTest, LossAndClamps) {
  const LossCase c = GetParam();
  stage.shieldLevel = c.shield;
  stage.invulnTimer = c.invuln;
  stage.livesLeft = 4;
  stage.shotPower = 12;
  stage.attackLevel = 3;
  stage.speedLevel = 3;
  StageSteps::ShipLoss(c.by);
  EXPECT_EQ(stage.shieldLevel, c.shieldAfter);
  EXPECT_EQ(stage.livesLeft, c.livesAfter);
  EXPECT_EQ(stage.invulnTimer, c.invulnAfter);
  EXPECT_EQ(stage.shotPower, c.powerAfter);
  EXPECT_EQ(stage.attackLevel, c.attackAfter);
  EXPECT_EQ(stage.speedLevel, c.speedAfter);
  // Any operation on the hit sound counts. In the rows below, a hit that costs shield or a life is
  // heard and one during invulnerability is silent.
  EXPECT_EQ(!hitSound->ops.empty(), c.sound);
}

// With a shield, an enemy shot takes one level (3 to 2), an enemy's body takes it whole (3 to 0),
// and the boss's body takes one level but leaves invulnTimer at 0. Without one, each costs a life
// and 5 power (12 to 7) and starts the timer at 60; attack and speed drop by one except under the
// boss. With the timer at 5 nothing changes.
INSTANTIATE_TEST_SUITE_P(Variants, ShipLossTest,
                         ::testing::Values(LossCase{HitBy::EnemyShot, 3, 0, 2, 4, 60, 12, 3, 3, true},
                                           LossCase{HitBy::EnemyBody, 3, 0, 0, 4, 60, 12, 3, 3, true},
                                           LossCase{HitBy::BossBody, 3, 0, 2, 4, 0, 12, 3, 3, true},
                                           LossCase{HitBy::EnemyShot, 0, 0, 0, 3, 60, 7, 2, 2, true},
                                           LossCase{HitBy::EnemyBody, 0, 0, 0, 3, 60, 7, 2, 2, true},
                                           LossCase{HitBy::BossBody, 0, 0, 0, 3, 60, 7, 3, 3, true},
                                           LossCase{HitBy::EnemyShot, 3, 5, 3, 4, 5, 12, 3, 3, false},
                                           LossCase{HitBy::EnemyBody, 3, 5, 3, 4, 5, 12, 3, 3, false},
                                           LossCase{HitBy::BossBody, 0, 5, 0, 4, 5, 12, 3, 3, false}));

TEST_F(StageTest, ClampsHoldEvenWhileInvulnerable) {
  struct Case {
    HitBy by;
    int32_t power, attack, speed;
  };
  // The lower limits depend on what hit the ship. Power is raised from 2 to 5 each time, attack
  // from 0 to 1 except by the boss, and speed to 1 by a shot, to 2 by an enemy's body and not at
  // all by the boss.
  const Case cases[] = {{HitBy::EnemyShot, 5, 1, 1}, {HitBy::EnemyBody, 5, 1, 2}, {HitBy::BossBody, 5, 0, 0}};
  for (const auto& c : cases) {
    stage.invulnTimer = 9;
    stage.shotPower = 2;
    stage.attackLevel = 0;
    stage.speedLevel = 0;
    StageSteps::ShipLoss(c.by);
    EXPECT_EQ(stage.shotPower, c.power);
    EXPECT_EQ(stage.attackLevel, c.attack);
    EXPECT_EQ(stage.speedLevel, c.speed);
  }
}

TEST_F(StageTest, BossBodyWithShieldThreeCostsALifeOnTheFourthFrame) {
  stage.shieldLevel = 3;
  // The boss's body grants no invulnerability while it drains the shield, so consecutive frames
  // each take a level: 3, 2, 1, 0.
  for (int f = 0; f < 3; ++f) StageSteps::ShipLoss(HitBy::BossBody);
  EXPECT_EQ(stage.shieldLevel, 0);
  EXPECT_EQ(stage.livesLeft, 4);
  StageSteps::ShipLoss(HitBy::BossBody);
  EXPECT_EQ(stage.livesLeft, 3);
  EXPECT_EQ(stage.invulnTimer, 60);
}

TEST_F(StageTest, EnemyShotHitIsUsedUpEvenWhileInvulnerable) {
  PlaceShip(300, 400);  // hit box (316, 425) 1 x 0
  stage.invulnTimer = 20;
  // The shot spans (313, 422) to (319, 428), around the hit box, so it does strike and the timer
  // alone spares the ship.
  PutEnemyShot(0, 313, 422, 6, 1);
  StageSteps::UpdateEnemyShots();
  EXPECT_EQ(stage.enemyShots[0].active, 0);
  EXPECT_EQ(stage.livesLeft, 4);
  EXPECT_TRUE(hitSound->ops.empty());
}

TEST_F(StageTest, RammingHarmsTheShipNotTheEnemy) {
  PlaceShip(300, 400);
  // Type 0 is 27 wide: 289 + 27 = 316, the hit box's left edge. The strict overlap test would miss
  // this.
  PutEnemy(0, 0, 316 - 27, 410, 5);  // right edge exactly on the hit box: touch counts
  stage.shieldLevel = 3;
  StageSteps::UpdateEnemies();
  EXPECT_EQ(stage.shieldLevel, 0);
  EXPECT_EQ(stage.enemies[0].hp, 5);
}

// A shot held still inside the graze box, away from the hit box, over several frames.
TEST_F(StageTest, GrazeOncePerPassThroughTheBox) {
  PlaceShip(300, 400);
  stage.laserGauge = 50;
  // The shot ends at x 302 + 6 = 308, short of the hit box at 316, so it grazes without striking.
  // The reference goes on naming slot 0, which lets the test move the shot between steps.
  EnemyShot& s = PutEnemyShot(0, 302, 402, 6, 0);
  for (int f = 0; f < 3; ++f) StageSteps::UpdateEnemyShots();
  int32_t afterFirstPass = stage.laserGauge;
  // One graze adds 1 to 3 to the gauge, so a range is checked and not one value.
  EXPECT_GE(afterFirstPass, 51);
  EXPECT_LE(afterFirstPass, 53);
  EXPECT_EQ(s.grazed, True16);
  s.x = 250;  // out of the box: the mark clears
  StageSteps::UpdateEnemyShots();
  EXPECT_EQ(s.grazed, 0);
  EXPECT_EQ(stage.laserGauge, afterFirstPass);
  s.x = 302;
  StageSteps::UpdateEnemyShots();
  // Coming back after the mark was cleared counts as a new graze.
  EXPECT_GE(stage.laserGauge, afterFirstPass + 1);
  EXPECT_LE(stage.laserGauge, afterFirstPass + 3);
}

TEST_F(StageTest, NoGrazeWhileTheLaserFiresAndTheMarkClears) {
  PlaceShip(300, 400);
  stage.laserGauge = 50;
  stage.laserActive = True16;
  EnemyShot& s = PutEnemyShot(0, 302, 402, 6, 1);
  // Set beforehand to show that firing the laser clears the mark even though the shot is still
  // inside the graze box.
  s.grazed = True16;
  StageSteps::UpdateEnemyShots();
  EXPECT_EQ(stage.laserGauge, 50);
  EXPECT_EQ(s.grazed, 0);
}

TEST_F(StageTest, GrazeGaugeIsCutAtAHundred) {
  PlaceShip(300, 400);
  // One below the limit, so whichever gain from 1 to 3 comes up, the result is 100.
  stage.laserGauge = 99;
  PutEnemyShot(0, 302, 402, 6, 0);
  StageSteps::UpdateEnemyShots();
  EXPECT_EQ(stage.laserGauge, 100);
}

TEST_F(StageTest, OnlyPicturesZeroAndTwoCanBeShotDown) {
  struct Case {
    int32_t picture;
    bool shotDown;
  };
  const Case cases[] = {{0, true}, {1, false}, {2, true}, {3, false}, {13, false}};
  for (const auto& c : cases) {
    // Run again for each case, because the previous one may have used up the shots and left its
    // own state behind.
    SetUp();
    PlaceShip(300, 400);
    PutEnemyShot(0, 100, 100, c.picture == 13 ? 39 : 6, c.picture);
    if (c.picture == 13) {
      // PutEnemyShot makes squares, so the laser's height has to be set separately.
      stage.enemyShots[0].height = 480;
      stage.enemyLaserOwner[0] = -1;  // hangs under the boss at (119, 119) - 19
      stage.enemies[kBossSlot].x = 0;
      stage.enemies[kBossSlot].y = 0;
      stage.enemyLaserOffsetX[0] = 119;
      stage.enemyLaserOffsetY[0] = 119;
      stage.enemyLaserTimer[0] = -5;
    }
    // Both player shots cross the enemy shot's square from (100, 100) to (106, 106), so each is
    // used up if the picture can be shot down.
    PutPlayerShot(0, 101, 95, 7, 28, 0, false);
    PutPlayerShot(1, 102, 95, 7, 28, 0, false);  // one enemy shot can use up several
    StageSteps::UpdateEnemyShots();
    EXPECT_EQ(stage.enemyShots[0].active == 0, c.shotDown) << "picture " << c.picture;
    EXPECT_EQ(stage.playerShots[0].active == 0, c.shotDown) << "picture " << c.picture;
    EXPECT_EQ(stage.playerShots[1].active == 0, c.shotDown) << "picture " << c.picture;
  }
}

TEST_F(StageTest, FirstTwoBeamsShootDownEvenWhenTheirSlotIsInactive) {
  PlaceShip(300, 400);
  PutEnemyShot(0, 100, 100, 6, 0);
  PutEnemyShot(1, 200, 100, 6, 0);
  // Inactive, these two could not count as ordinary shots; whatever happens comes from their
  // places in laserBeamSlot.
  PutPlayerShot(5, 90, 0, 39, 400, 0, true).active = False16;
  PutPlayerShot(6, 190, 0, 39, 400, 0, true).active = False16;
  // Slot 5 is at index 1, slot 6 at index 2. Each beam covers one enemy shot, so the index is what
  // makes the difference.
  stage.laserBeamSlot = {-1, 5, 6, -1, -1};  // slot 6 is beam 2: it does not shoot down
  StageSteps::UpdateEnemyShots();
  EXPECT_EQ(stage.enemyShots[0].active, 0);
  EXPECT_EQ(stage.enemyShots[1].active, True16);
}

TEST_F(StageTest, FullExplosionTableStillScoresAndDrops) {
  PlaceShip(300, 400);
  // A timer of 0 marks a free entry, so with 12 throughout there is no room for a new explosion.
  stage.blastTimer.fill(12);
  PutEnemy(0, 0, 100.5, 100, 0).item = 2;
  stage.enemies[0].points = 40;
  StageSteps::UpdateEnemies();
  EXPECT_EQ(stage.score, 40);
  EXPECT_EQ(stage.items[0].type, 2);
  // Halves go to the even neighbour: 100.5 becomes 100, where rounding up would give 101.
  EXPECT_EQ(stage.items[0].x, 100);  // 100.5 rounds to even
  for (int32_t t : stage.blastTimer) EXPECT_EQ(t, 12);
}

TEST_F(StageTest, FullItemTableLosesTheItemButNotTheExplosion) {
  PlaceShip(300, 400);
  // A type other than 0 marks an item slot as taken.
  for (auto& it : stage.items) it = Item{10, 10, 1};
  PutEnemy(0, 2, 101, 50, 0).item = 5;  // type 2: 25 x 38
  StageSteps::UpdateEnemies();
  for (const auto& it : stage.items) EXPECT_EQ(it.type, 1);
  EXPECT_EQ(stage.blastTimer[0], 30);
  // The explosion is centred on the enemy using whole halves: 25 / 2 = 12 and 38 / 2 = 19, less 14
  // for half the 29 pixel picture, which gives (99, 55).
  EXPECT_EQ(stage.blastX[0], 101 + 12 - 14);
  EXPECT_EQ(stage.blastY[0], 50 + 19 - 14);
}

TEST_F(StageTest, ItemNumbersOutsideOneToFiveDropNothing) {
  PlaceShip(300, 400);
  // The enemy is placed afresh each time and destroyed at once by its 0 hit points. The item table
  // is never cleared between rounds, so a drop would also show in the later ones.
  for (int32_t item : {-3, 0, 6, kMax}) {
    PutEnemy(0, 0, 100, 100, 0).item = item;
    StageSteps::UpdateEnemies();
    for (const auto& it : stage.items) EXPECT_EQ(it.type, 0) << item;
  }
}

// The four values are those after the pick-up; the test starts each case from power 12, attack 4,
// speed 3, shield 2.
struct ItemCase {
  int32_t type;
  int32_t power, attack, speed, shield;
};

TEST_F(StageTest, ItemEffectsAndLimits) {
  // Each type changes one value by one: 1 raises power, 2 attack, 3 speed and 5 shield, while 4
  // lowers speed from 3 to 2.
  const ItemCase cases[] = {
      {1, 13, 4, 3, 2}, {2, 12, 5, 3, 2}, {3, 12, 4, 4, 2}, {4, 12, 4, 2, 2}, {5, 12, 4, 3, 3},
  };
  for (const auto& c : cases) {
    SetUp();
    PlaceShip(300, 400);
    stage.shotPower = 12;
    stage.attackLevel = 4;
    stage.speedLevel = 3;
    stage.shieldLevel = 2;
    // Slot 4 holds each type in turn, so the sound check below shows that the sound goes by the
    // slot and not by the type.
    stage.items[4] = Item{310, 410, c.type};
    StageSteps::UpdateItems();
    EXPECT_EQ(stage.items[4].type, 0);
    EXPECT_EQ(itemSounds[4]->ops, std::vector<std::string>{"Play 0"}) << "the slot's own sound, once";
    EXPECT_EQ(stage.shotPower, c.power) << c.type;
    EXPECT_EQ(stage.attackLevel, c.attack) << c.type;
    EXPECT_EQ(stage.speedLevel, c.speed) << c.type;
    EXPECT_EQ(stage.shieldLevel, c.shield) << c.type;
  }
  // The upper limits.
  SetUp();
  PlaceShip(300, 400);
  // These three start at their limits, and the matching items must leave them there.
  stage.shotPower = 30;
  stage.attackLevel = 10;
  stage.shieldLevel = 5;
  stage.items[0] = Item{310, 410, 1};
  stage.items[1] = Item{310, 410, 2};
  stage.items[2] = Item{310, 410, 5};
  StageSteps::UpdateItems();
  EXPECT_EQ(stage.shotPower, 30);
  EXPECT_EQ(stage.attackLevel, 10);
  EXPECT_EQ(stage.shieldLevel, 5);
}

TEST_F(StageTest, ItemsFallAndAreLostBelowTheScreen) {
  PlaceShip(0, 0);
  // Items fall 2 a frame: 477 goes to 479 and is kept, 479 would go to 481, below the 480 high
  // screen, and its slot is freed.
  stage.items[0] = Item{300, 477, 3};
  stage.items[1] = Item{300, 479, 3};
  StageSteps::UpdateItems();
  EXPECT_EQ(stage.items[0].type, 3);
  EXPECT_EQ(stage.items[0].y, 479);
  EXPECT_EQ(stage.items[1].type, 0);
}

TEST_F(StageTest, ExplosionShowsTenPicturesThenFrees) {
  stage.blastTimer[3] = 30;
  stage.blastX[3] = 50;
  stage.blastY[3] = 60;
  std::vector<const dx::Surface*> shown;
  for (int f = 0; f < 11; ++f) {
    // Cleared each frame so that a copy is not collected twice.
    back->calls.clear();
    StageSteps::DrawExplosions();
    for (const auto& c : back->calls) shown.push_back(c.source);
  }
  // An assertion that ends the test, because front() and back() must not be called on an empty
  // vector.
  ASSERT_EQ(shown.size(), 10u);
  // The timer goes down by 3 a frame and picks the picture one below it: 30, 27, ... 3 show 29,
  // 26, ... 2. That makes ten pictures, and the eleventh frame finds the entry free.
  EXPECT_EQ(shown.front(), assets.SurfBlast[29].get());
  EXPECT_EQ(shown.back(), assets.SurfBlast[2].get());
  EXPECT_EQ(stage.blastTimer[3], 0);
}

}  // namespace
}  // namespace enemytest
