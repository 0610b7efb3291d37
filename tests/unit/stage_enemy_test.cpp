// Script rows, fire patterns, aiming, homing, lasers, enemy movement and drawing.
#include <cmath>

#include "stage/fire_patterns.h"
#include "stage_enemy_fixture.h"

namespace enemytest {
namespace {

using Row = std::array<int32_t, kStageColumns>;

// Rows as the loader stores them.
Row EnemyRow(int32_t frame, int32_t slot, int32_t type, int32_t x, int32_t move = 0, int32_t hp = 5,
             int32_t points = 10, int32_t item = 0, int32_t stop = 0, int32_t stopY = 0, int32_t stopTime = 0) {
  // The parameters are ordered for the tests, the braces for the table. Column 1 is the row kind,
  // 1 for an enemy; x comes before type, points before hp, and the slot sits in column 7. Swapping
  // two of these values still compiles, so check the column order when changing either list.
  return {frame, 1, x, type, move, points, hp, slot, item, stop, stopY, stopTime};
}
// Kind 2 fires a pattern from an enemy slot. Columns not listed are zero, as aggregate
// initialisation fills the rest of the array.
Row ShotRow(int32_t frame, int32_t slot, int32_t pattern) { return {frame, 2, pattern, slot}; }
Row MoveRow(int32_t frame, int32_t dx, int32_t dy) { return {frame, 3, dx, dy}; }
// The pattern comes before the offset, and the offset is measured from the boss's position.
Row BossShotRow(int32_t frame, int32_t pattern, int32_t ox, int32_t oy) { return {frame, 4, pattern, ox, oy}; }

class RowTest : public StageTest {
 protected:
  // Sets the clock directly and runs the script step alone. Nothing moves and no shot ages between
  // two calls, so positions can be compared exactly. The frame passed in has to match the frame
  // column of the rows added before.
  void RunFrame(int32_t frame) {
    stage.stageFrame = frame;
    StageSteps::CarryOutDueRows();
  }
};

TEST_F(RowTest, EnemyRowFillsTheSlotJustAboveTheScreen) {
  AddRow(EnemyRow(3, 4, 3, 250, 2, 17, 300, 5, 1, 200, 60));
  RunFrame(3);
  const Enemy& e = stage.enemies[4];
  EXPECT_EQ(e.active, True16);
  EXPECT_EQ(e.type, 3);
  EXPECT_EQ(e.pictureType, 3);
  EXPECT_EQ(e.x, 250);
  // The row has no y of its own: the enemy starts one picture height above the top edge, so its
  // lower border touches row 0.
  EXPECT_EQ(e.y, -38);  // EnemySize of type 3
  EXPECT_EQ(e.hp, 17);
  EXPECT_EQ(e.points, 300);
  EXPECT_EQ(e.item, 5);
  EXPECT_EQ(e.move, 2);
  EXPECT_EQ(e.halting, True16);
  EXPECT_EQ(e.haltY, 200);
  EXPECT_EQ(e.haltTime, 60);
  EXPECT_EQ(e.speed, 4);  // odd types are fast
  // The cursor is the index of the last row carried out, not of the next one. It is -1 before the
  // first row and 0 after one row.
  EXPECT_EQ(stage.scriptCursor, 0);
}

// The first row wins when two name the same slot. The second changes nothing in the slot but still
// counts as done, otherwise the script would be stuck at it.
TEST_F(RowTest, OccupiedSlotIgnoresItsEnemyRow) {
  AddRow(EnemyRow(2, 7, 0, 100));
  AddRow(EnemyRow(2, 7, 1, 400));
  RunFrame(2);
  EXPECT_EQ(stage.enemies[7].x, 100);
  EXPECT_EQ(stage.enemies[7].type, 0);
  EXPECT_EQ(stage.scriptCursor, 1) << "both rows are carried out";
}

// Filling a slot sets speed and vx only for the movement kinds it knows. Kinds 3 and 7 leave
// whatever the slot held before: zeros in the first half, 4 and -4 in the second.
TEST_F(RowTest, UnknownMovementKindKeepsTheSlotsOldSpeed) {
  AddRow(EnemyRow(1, 9, 0, 100, 3));
  RunFrame(1);
  EXPECT_EQ(stage.enemies[9].speed, 0) << "a never-used slot stands still";
  EXPECT_EQ(stage.enemies[9].vx, 0);
  // The slot has to be freed first, because a row for an occupied slot is ignored and the test
  // would then pass without filling anything.
  stage.enemies[9].active = False16;
  stage.enemies[9].speed = 4;
  stage.enemies[9].vx = -4;
  AddRow(EnemyRow(2, 9, 0, 100, 7));
  RunFrame(2);
  EXPECT_EQ(stage.enemies[9].speed, 4);
  EXPECT_EQ(stage.enemies[9].vx, -4);
}

// Script numbers the tables cannot hold: the row has no effect and nothing is indexed outside.
TEST_F(RowTest, RowsOutsideTheTablesHaveNoEffect) {
  // The values sit just past each limit and far beyond it: slots -1 and 202, types -1 and 10,
  // patterns 0 and 14, with 1 << 30 to catch an index calculation that goes wrong only for large
  // numbers.
  const Row rows[] = {
      EnemyRow(1, -1, 0, 100), EnemyRow(1, 202, 0, 100), EnemyRow(1, 1 << 30, 0, 100),
      EnemyRow(1, 5, -1, 100), EnemyRow(1, 5, 10, 100),  ShotRow(1, 201, 1),
      ShotRow(1, -1, 1),       ShotRow(1, 9000, 7),      ShotRow(1, 6, 0),
      ShotRow(1, 6, 14),       ShotRow(1, 6, -3),        ShotRow(1, 6, 1 << 30),
  };
  for (const Row& r : rows) AddRow(r);
  // Slot 6 needs a live enemy, so that its three shot rows fail because of their pattern numbers
  // and not because nobody is there to fire.
  PutEnemy(6, 0, 100, 100, 5);
  PutEnemy(kBossSlot, 0, 200, 50, 5);
  RunFrame(1);
  for (int32_t i = 0; i < kBossSlot; ++i) EXPECT_EQ(stage.enemies[i].active != 0, i == 6) << i;
  EXPECT_EQ(ActiveShots(), 0);
  // All twelve rows are passed over in one frame, which leaves the cursor at index 11.
  EXPECT_EQ(stage.scriptCursor, 11);
}

TEST_F(RowTest, BossSlotTakesAnEnemyRowForItsPoints) {
  AddRow(EnemyRow(1, kBossSlot, 0, -5000, 0, 1, 50000));
  RunFrame(1);
  EXPECT_EQ(stage.enemies[kBossSlot].active, True16);
  EXPECT_EQ(stage.enemies[kBossSlot].points, 50000);
  // Far off to the side it is never hit and never touches the ship.
  PutPlayerShot(0, 0, 0, 640, 480, 5, true);
  // Makes player shot 1 a laser beam, so the boss is tested against a plain shot and a beam in the
  // same update. With 1 hit point, a single hit of either kind would show.
  stage.laserBeamSlot[0] = 1;
  PutPlayerShot(1, 0, 0, 640, 480, 0, true);
  StageSteps::UpdateBoss();
  EXPECT_EQ(stage.enemies[kBossSlot].hp, 1);
  EXPECT_EQ(stage.enemies[kBossSlot].active, True16);
}

// The enemy's state counts at the moment the row falls due. Slot 4 never held an enemy and slot 3
// loses its own before the second row, and both rows fire nothing.
TEST_F(RowTest, ShotRowFiresOnlyFromAnActiveEnemy) {
  PlaceShip(300, 400);
  PutEnemy(3, 2, 100, 50, 5);  // type 2 is 25 wide: shots start at x + 12
  AddRow(ShotRow(5, 3, 2));
  AddRow(ShotRow(5, 4, 2));  // slot 4 is empty
  RunFrame(5);
  ASSERT_EQ(ActiveShots(), 1);
  EXPECT_EQ(stage.enemyShots[0].x, 112);
  EXPECT_EQ(stage.enemyShots[0].y, 50);
  stage.enemies[3].active = False16;  // destroyed or gone
  AddRow(ShotRow(6, 3, 2));
  RunFrame(6);
  // The one shot is still that of frame 5, since RunFrame does not move or remove shots.
  EXPECT_EQ(ActiveShots(), 1);
}

// The move on frame 1 takes the boss from (200, -100) to (202, -105) although its phase is off.
// The shot on frame 2 starts from there: 202 + 30 = 232 and -105 + 40 = -65.
TEST_F(RowTest, BossRowsFireOnlyInTheBossPhaseButMoveAlways) {
  PlaceShip(300, 400);
  PutEnemy(kBossSlot, 0, 200, -100, 500);
  AddRow(BossShotRow(1, 2, 30, 40));
  AddRow(MoveRow(1, 2, -5));
  RunFrame(1);
  EXPECT_EQ(ActiveShots(), 0);
  EXPECT_EQ(stage.enemies[kBossSlot].x, 202);
  EXPECT_EQ(stage.enemies[kBossSlot].y, -105);
  stage.bossPhase = True16;
  AddRow(BossShotRow(2, 2, 30, 40));
  RunFrame(2);
  ASSERT_EQ(ActiveShots(), 1);
  EXPECT_EQ(stage.enemyShots[0].x, 232);
  EXPECT_EQ(stage.enemyShots[0].y, -65);
}

// The cursor stays at -1, so the row is held back and not skipped while bossEntering is set.
TEST_F(RowTest, NoRowsWhileTheBossEnters) {
  AddRow(EnemyRow(1, 0, 0, 100));
  stage.bossEntering = -1;
  RunFrame(1);
  EXPECT_EQ(stage.enemies[0].active, 0);
  EXPECT_EQ(stage.scriptCursor, -1);
}

TEST_F(RowTest, EndMarkIsNeverCarriedOutEvenAtFrameZero) {
  // A repeated boss script sets the clock to 0; an empty script must not walk the table.
  stage.bossPhase = True16;
  RunFrame(0);
  EXPECT_EQ(stage.scriptCursor, -1);
}

// One start point and the velocity expected from it. The larger of the two rounded distances is
// covered at 4 a frame, which takes n frames, and the other distance is divided by n. From (216,
// 375), dx is 100 and dy is 50, so n = 100 / 4 = 25, vx = 4 and vy = 50 / 25 = 2.
struct AimCase {
  double shotX, shotY;  // the ship's hit point is (316, 425)
  double vx, vy;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of AimCase.
// Without it a failing case is reported as raw bytes.
void PrintTo(const AimCase& c, std::ostream* os) { *os << "from " << c.shotX << "," << c.shotY; }

class AimTest : public StageTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimTest, AimedShotVelocity) {
  const AimCase c = GetParam();
  PlaceShip(300, 400);
  StageRules::Muzzle m;
  m.x = c.shotX;
  m.y = c.shotY;
  // Pattern 1 is the aimed one. With every slot free its shot lands in slot 0, which the checks
  // below rely on.
  StageRules::FirePatternAt(1, m);
  ASSERT_EQ(stage.enemyShots[0].active, True16);
  EXPECT_DOUBLE_EQ(stage.enemyShots[0].vx, c.vx);
  EXPECT_DOUBLE_EQ(stage.enemyShots[0].vy, c.vy);
  EXPECT_EQ(stage.enemyShots[0].width, 6);
  EXPECT_EQ(stage.enemyShots[0].picture, 0);
}

// Halves round to the even neighbour, so both 22.5 and 2.5 go down. When |dx| and |dy| are equal,
// the vertical axis gets the fixed speed: from (306, 435) vy is -4 and vx is 10 / 2 = 5. Where n
// becomes 0 the other distance is 0 too, and the expected velocity on that axis is 0.
INSTANTIATE_TEST_SUITE_P(Rule, AimTest,
                         ::testing::Values(AimCase{316, 425, 0, 4},              // on the hit point: straight down
                                           AimCase{216, 375, 4, 2},              // dx 100, dy 50: n = 25
                                           AimCase{346, 335, -30.0 / 22, 4},     // n = 22.5 goes to 22
                                           AimCase{306, 435, 5, -4},             // |dx| = |dy| = 10: n = 2.5 goes to 2
                                           AimCase{315, 425, 4, 0},              // n = 0.25 goes to 0
                                           AimCase{313.5, 415, 1, 4},            // dx 2.5 rounds to 2, n = 2.5 to 2
                                           AimCase{316, 425.5, 0, 4},            // dy -0.5 rounds to 0
                                           AimCase{416, 10, -100.0 / 104, 4}));  // dy 415: n = 103.75 goes to 104

struct PatternCase {
  // A size of 0 marks the laser, whose shot is 39 by 480 and not square.
  int32_t pattern, shots, picture, size;
};

void PrintTo(const PatternCase& c, std::ostream* os) { *os << "pattern " << c.pattern; }

class PatternTest : public StageTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternTest, ShotsPictureAndSize) {
  const PatternCase c = GetParam();
  PlaceShip(300, 400);
  StageRules::Muzzle m;
  m.x = 320;
  m.y = 100;
  m.laserX = 300;
  m.laserY = 90;
  m.owner = 0;
  PutEnemy(0, 0, 300, 90, 5);
  StageRules::FirePatternAt(c.pattern, m);
  ASSERT_EQ(ActiveShots(), c.shots);
  // Shots take the lowest free slots first, so in an empty table they fill 0 to shots - 1. For a
  // case with no shots the loop does not run, and its picture and size are not looked at.
  for (int32_t i = 0; i < c.shots; ++i) {
    EXPECT_EQ(stage.enemyShots[i].picture, c.picture) << i;
    EXPECT_EQ(stage.enemyShots[i].width, c.size == 0 ? 39 : c.size);
    EXPECT_EQ(stage.enemyShots[i].height, c.size == 0 ? 480 : c.size);
    EXPECT_EQ(stage.enemyShots[i].grazed, 0);
  }
}

// Patterns 1 to 13 fire, while 0, 14 and -1 check that numbers outside that range fire nothing.
// The two ring sizes come from their steps: 36 shots at 10 * k and 71 shots at 5 * k both end at
// 350.
INSTANTIATE_TEST_SUITE_P(AllThirteen, PatternTest,
                         ::testing::Values(PatternCase{0, 0, 0, 6}, PatternCase{1, 1, 0, 6}, PatternCase{2, 1, 0, 6},
                                           PatternCase{3, 3, 0, 6}, PatternCase{4, 1, 1, 6}, PatternCase{5, 1, 1, 6},
                                           PatternCase{6, 3, 1, 6}, PatternCase{7, 36, 0, 6}, PatternCase{8, 36, 1, 6},
                                           PatternCase{9, 71, 0, 6}, PatternCase{10, 71, 1, 6},
                                           PatternCase{11, 1, 2, 9}, PatternCase{12, 1, 3, 9},
                                           PatternCase{13, 1, 13, 0}, PatternCase{14, 0, 0, 6},
                                           PatternCase{-1, 0, 0, 6}));

// Pattern 6 fills slots 0 to 2 with its middle, right and left shots, and pattern 5 then takes
// slot 3. The order of the two calls therefore fixes the order of the vx table.
TEST_F(StageTest, ThreeWayAndStraightVelocities) {
  StageRules::Muzzle m;
  m.x = 100;
  m.y = 100;
  StageRules::FirePatternAt(6, m);
  StageRules::FirePatternAt(5, m);
  const double vx[] = {0, 3, -3, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(stage.enemyShots[i].vx, vx[i]) << i;
    EXPECT_EQ(stage.enemyShots[i].vy, 4) << i;
  }
}

// The step of 10 goes to cos and sin as it stands. For k = 1 vx is 3 * cos(10) = about -2.52,
// where 10 degrees would give about 2.95. Converting the angle would change the look of each ring.
TEST_F(StageTest, RingAnglesAreRadiansUnconverted) {
  StageRules::Muzzle m;
  m.x = 300;
  m.y = 200;
  StageRules::FirePatternAt(7, m);
  for (int k = 0; k < 36; ++k) {
    EXPECT_DOUBLE_EQ(stage.enemyShots[k].vx, 3 * std::cos(10.0 * k)) << k;
    EXPECT_DOUBLE_EQ(stage.enemyShots[k].vy, 3 * std::sin(10.0 * k)) << k;
  }
}

// Pattern 9 wants 71 slots and finds 10, so the first ten shots are fired and the other 61 are
// dropped without overwriting a shot in flight.
TEST_F(StageTest, RingWithTenFreeSlotsFiresTen) {
  for (auto& s : stage.enemyShots) {
    s.active = True16;
    s.x = -5000;  // parked; not moved in this test
  }
  const int32_t freeSlots[] = {0, 3, 4, 100, 101, 900, 1500, 1797, 1799, 1800};
  for (int32_t i : freeSlots) stage.enemyShots[i].active = False16;
  StageRules::Muzzle m;
  m.x = 300;
  m.y = 200;
  StageRules::FirePatternAt(9, m);
  // Counts shots, not slots: the angle belongs to the shot number. Slot 3 takes shot 1 and gets 3
  // * cos(5), whatever slots were skipped before it.
  int k = 0;
  for (int32_t i : freeSlots) {
    EXPECT_EQ(stage.enemyShots[i].active, True16) << i;
    EXPECT_DOUBLE_EQ(stage.enemyShots[i].vx, 3 * std::cos(5.0 * k)) << "shot " << k << " takes slot " << i;
    ++k;
  }
  EXPECT_EQ(ActiveShots(), kEnemyShotSlots);
}

// The homing shot leaves at the fixed speed of 4 and takes the pace of speedLevel at its first
// update. Steering comes before the move within one update, so the new velocity already counts in
// that frame's position.
TEST_F(StageTest, HomingShotSteersAtSpeedLevel) {
  PlaceShip(300, 400);  // hit point (316, 425)
  stage.speedLevel = 2;
  StageRules::Muzzle m;
  m.x = 116;
  m.y = 25;
  StageRules::FirePatternAt(11, m);
  EnemyShot& s = stage.enemyShots[0];
  EXPECT_EQ(s.homingTime, 150);
  EXPECT_EQ(s.vy, 4) << "fired at speed 4";
  StageSteps::UpdateEnemyShots();
  // dx 200, dy 400: the larger distance at 2 a frame, n = 200, vx = 1.
  EXPECT_EQ(s.homingTime, 149);
  EXPECT_DOUBLE_EQ(s.vy, 2);
  EXPECT_DOUBLE_EQ(s.vx, 1);
  EXPECT_DOUBLE_EQ(s.x, 117);
  EXPECT_DOUBLE_EQ(s.y, 27);
  // Skips ahead to the last steering frame: the next update steers once more and brings the count
  // to 0.
  s.homingTime = 1;
  StageSteps::UpdateEnemyShots();
  PlaceShip(0, 0);  // no more steering: it keeps its last velocity
  double vx = s.vx, vy = s.vy;
  StageSteps::UpdateEnemyShots();
  EXPECT_EQ(s.homingTime, 0);
  EXPECT_EQ(s.vx, vx);
  EXPECT_EQ(s.vy, vy);
}

// A laser fired through a script row, so that its owner and timer are set by the firing code
// itself. The owner has to be in slot 2 before the row is carried out, because a shot row for an
// empty slot fires nothing.
class LaserTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    PlaceShip(300, 400);                    // hit point (316, 425)
    PutEnemy(2, 0, 303, 60, 50).speed = 0;  // type 0: 27 x 24, beam at x 303 + 13 - 19 = 297
    AddRow(ShotRow(1, 2, 13));
    stage.stageFrame = 1;
    StageSteps::CarryOutDueRows();
  }
};

TEST_F(LaserTest, WarnsForThirtyFramesThenHits) {
  ASSERT_EQ(stage.enemyShots[0].active, True16);
  EXPECT_EQ(stage.enemyShots[0].x, 303) << "starts at the enemy's corner";
  EXPECT_EQ(stage.enemyLaserTimer[0], 30);
  EXPECT_EQ(stage.enemyLaserOwner[0], 2);
  // The timer falls by one per update, from 30 to 0. The beam already lies over the hit point: it
  // spans x 297 to 336 and starts at y 84, the owner's 60 plus its height of 24.
  for (int f = 0; f < 30; ++f) StageSteps::UpdateEnemyShots();
  EXPECT_EQ(stage.enemyLaserTimer[0], 0);
  EXPECT_EQ(stage.livesLeft, 4) << "harmless while the timer is 0 or more";
  EXPECT_EQ(stage.enemyShots[0].x, 297);
  EXPECT_EQ(stage.enemyShots[0].y, 84);
  StageSteps::UpdateEnemyShots();
  EXPECT_EQ(stage.livesLeft, 3);
  EXPECT_EQ(stage.enemyShots[0].active, True16) << "a laser is not used up";
}

// The start value of 30 less 150 updates gives -120, the last value at which the beam lives. The
// next update makes it -121 and frees the slot. The ship stands aside so that no hit interferes.
TEST_F(LaserTest, EndsWhenItsTimerFallsBelowMinus120) {
  PlaceShip(0, 0);
  for (int f = 0; f < 150; ++f) StageSteps::UpdateEnemyShots();
  EXPECT_EQ(stage.enemyShots[0].active, True16);
  EXPECT_EQ(stage.enemyLaserTimer[0], -120);
  StageSteps::UpdateEnemyShots();
  EXPECT_EQ(stage.enemyShots[0].active, 0);
}

// The beam is placed anew from the owner in each update: 100 + 13 - 19 = 94 and 200 + 24 = 224.
// Once the owner's slot is inactive, the next update ends the beam.
TEST_F(LaserTest, FollowsItsOwnerAndEndsWithIt) {
  StageSteps::UpdateEnemyShots();
  stage.enemies[2].x = 100;
  stage.enemies[2].y = 200;
  StageSteps::UpdateEnemyShots();
  EXPECT_EQ(stage.enemyShots[0].x, 94);
  EXPECT_EQ(stage.enemyShots[0].y, 224);
  stage.enemies[2].active = False16;
  StageSteps::UpdateEnemyShots();
  EXPECT_EQ(stage.enemyShots[0].active, 0);
}

// At timer 29 the inner radius is 2 * 29 + 1 = 59 and the outer one is 5 larger. Colours are in
// blue-green-red order, so 0xFFFF is yellow and 0xFF is red.
TEST_F(LaserTest, WarningCirclesShrinkAroundTheOwner) {
  StageSteps::UpdateEnemyShots();  // timer 29
  StageSteps::DrawEnemyShots();
  ASSERT_EQ(back->calls.size(), 2u);
  // The owner's centre: (303 + 13.5, 84 - 12) rounded, halves to even.
  EXPECT_EQ(back->calls[0].op, "circle");
  EXPECT_EQ(back->calls[0].x, 316);
  EXPECT_EQ(back->calls[0].y, 72);
  EXPECT_EQ(back->calls[0].radius, 59);
  EXPECT_EQ(back->calls[0].colour, 0xFFFF);
  EXPECT_EQ(back->calls[1].radius, 64);
  EXPECT_EQ(back->calls[1].colour, 0xFF);
  // Brings the timer from 29 to -1, where the beam picture replaces the two circles.
  for (int f = 0; f < 30; ++f) StageSteps::UpdateEnemyShots();
  back->calls.clear();
  stage.frameInPeriod = 3;
  StageSteps::DrawEnemyShots();
  ASSERT_EQ(back->calls.size(), 1u);
  EXPECT_EQ(back->calls[0].source, assets.SurfEnemyLaserL.get()) << "odd frames show the second beam picture";
}

// Owner -1 stands for the boss, so -7 checks that other negative numbers are not taken for it. The
// timer is still at 30, so the owner alone ends the laser.
TEST_F(StageTest, LaserWhoseOwnerNamesNoSlotEnds) {
  for (int32_t owner : {201, 202, 5000, -7}) {
    EnemyShot& s = PutEnemyShot(0, 100, 100, 39, 13);
    s.height = 480;
    stage.enemyLaserOwner[0] = owner;
    stage.enemyLaserTimer[0] = 30;
    StageSteps::UpdateEnemyShots();
    EXPECT_EQ(s.active, 0) << owner;
  }
}

// The shot starts at the bare offset, 200 + 111 = 311. From the first update on it follows the
// boss and is shifted by 19, half its width of 39, in both directions. The circles keep the
// unshifted x but use the shifted y, 161.
TEST_F(StageTest, BossLaserHangsAtItsOffset) {
  stage.bossPhase = True16;
  PutEnemy(kBossSlot, 0, 200, 30, 900);
  AddRow(BossShotRow(1, 13, 111, 150));
  stage.stageFrame = 1;
  StageSteps::CarryOutDueRows();
  EXPECT_EQ(stage.enemyShots[0].x, 311);
  EXPECT_EQ(stage.enemyLaserOwner[0], -1);
  stage.enemies[kBossSlot].x = 180;
  StageSteps::UpdateEnemyShots();
  EXPECT_EQ(stage.enemyShots[0].x, 180 + 111 - 19);
  EXPECT_EQ(stage.enemyShots[0].y, 30 + 150 - 19);
  StageSteps::DrawEnemyShots();
  ASSERT_EQ(back->calls.size(), 2u);
  EXPECT_EQ(back->calls[0].x, 180 + 111);
  EXPECT_EQ(back->calls[0].y, 161);
  EXPECT_EQ(back->calls[0].radius, 4 * 29 + 1);
}

// Both limits belong to the screen: x from -10 to 640 and y from -10 to 480 stay, and one pixel
// further frees the slot. The ship at (0, 0) has its hit point at (16, 25), clear of these shots.
TEST_F(StageTest, ShotsLeaveTheScreenAtTheirBounds) {
  struct Case {
    double x, y;
    bool stays;
  };
  const Case cases[] = {{-10, 100, true}, {-11, 100, false}, {640, 100, true}, {641, 100, false},
                        {100, -10, true}, {100, -11, false}, {100, 480, true}, {100, 481, false}};
  PlaceShip(0, 0);
  for (const auto& c : cases) {
    PutEnemyShot(0, c.x, c.y, 6, 1);
    StageSteps::UpdateEnemyShots();
    EXPECT_EQ(stage.enemyShots[0].active != 0, c.stays) << c.x << "," << c.y;
  }
}

// At 2 a frame the enemy needs 62 frames from -24 to 100. A halt time of 0 means no end, so the
// remaining 338 frames must change nothing.
TEST_F(StageTest, StopWithNoTimeHaltsForGood) {
  PlaceShip(0, 0);
  Enemy& e = PutEnemy(0, 0, 300, -24, 5);
  e.halting = True16;
  e.haltY = 100;
  e.haltTime = 0;
  for (int f = 0; f < 400; ++f) StageSteps::UpdateEnemies();
  EXPECT_EQ(e.y, 100);
  EXPECT_EQ(e.active, True16);
  EXPECT_EQ(e.halting, True16);
}

// The frame in which the wait runs out only clears the halting mark. Movement starts again one
// frame later, hence -24 after three updates and -22 after the fourth.
TEST_F(StageTest, HaltsThenMovesOn) {
  PlaceShip(0, 0);
  Enemy& e = PutEnemy(0, 0, 300, -24, 5);
  e.halting = True16;
  e.haltY = -30;  // at or above its start: halts before it has moved
  e.haltTime = 3;
  for (int f = 0; f < 3; ++f) StageSteps::UpdateEnemies();
  EXPECT_EQ(e.y, -24);
  EXPECT_EQ(e.halting, 0);
  StageSteps::UpdateEnemies();
  EXPECT_EQ(e.y, -22);
}

TEST_F(StageTest, TurningKindsTurnBelowTheLine) {
  struct Case {
    int32_t move;
    double vxAfter;
  };
  // Type 1 moves 4 a frame, and the turn uses the same speed sideways: kind 1 to the left, kind 2
  // to the right, while kind 0 keeps going straight.
  const Case cases[] = {{0, 0}, {1, -4}, {2, 4}};
  PlaceShip(0, 0);
  for (const auto& c : cases) {
    Enemy& e = PutEnemy(0, 1, 300, 138, 5);
    e.move = c.move;
    StageSteps::UpdateEnemies();  // to 142: turns now, moves sideways next frame
    EXPECT_EQ(e.x, 300);
    EXPECT_EQ(e.vx, c.vxAfter);
    StageSteps::UpdateEnemies();
    EXPECT_EQ(e.x, 300 + c.vxAfter);
  }
}

// The limits are tested after the move. From 478 the enemy reaches 480 and stays, from 479 it
// reaches 481 and goes; at the top -174 stays and -175 goes. Sideways it may be out by its full
// width of 27.
TEST_F(StageTest, EnemiesLeaveWithoutScore) {
  struct Case {
    double x, y;
    bool stays;
  };
  // Type 0 is 27 x 24; it moves 2 down before the test.
  const Case cases[] = {{300, 478, true}, {300, 479, false}, {640, 100, true},  {641, 100, false},
                        {-27, 100, true}, {-28, 100, false}, {300, -176, true}, {300, -177, false}};
  PlaceShip(0, 460);
  for (const auto& c : cases) {
    // The points are set so that the final check means something: leaving the screen must not pay
    // them.
    PutEnemy(0, 0, c.x, c.y, 5).points = 100;
    StageSteps::UpdateEnemies();
    EXPECT_EQ(stage.enemies[0].active != 0, c.stays) << c.x << "," << c.y;
  }
  EXPECT_EQ(stage.score, 0);
}

// The picture is clipped, so it is copied to y 0 from its row 10 on, but the hit point text keeps
// the true y of -10. While the slot's flash count runs, the alternative picture is drawn and the
// number is left out.
TEST_F(StageTest, EnemyDrawingFlashesAndShowsItsHitPoints) {
  PutEnemy(5, 2, 100.5, -10, 42);
  StageSteps::DrawEnemies();
  ASSERT_EQ(back->calls.size(), 2u);
  EXPECT_EQ(back->calls[0].source, assets.SurfEnemy[2].get());
  EXPECT_EQ(back->calls[0].x, 100);
  EXPECT_EQ(back->calls[0].y, 0) << "clipped at the top";
  EXPECT_EQ(back->calls[0].rect.Top, 10);
  EXPECT_EQ(back->calls[1].text, "42");
  EXPECT_EQ(back->calls[1].x, 100);
  EXPECT_EQ(back->calls[1].y, -10);
  back->calls.clear();
  stage.enemyFlash[5] = 7;
  StageSteps::DrawEnemies();
  ASSERT_EQ(back->calls.size(), 1u);
  EXPECT_EQ(back->calls[0].source, assets.SurfEnemyAlt[2].get());
}

// A shot is drawn whole or not at all. 636 + 6 passes the right edge at 640, while 634 + 6 just
// meets it. Positions round halves to even, so 100.5 and 99.5 both become 100.
TEST_F(StageTest, ShotPartlyOffTheScreenIsNotDrawn) {
  PutEnemyShot(0, 636, 100, 6, 0);
  PutEnemyShot(1, 634, 100, 6, 0);
  PutEnemyShot(2, 100.5, 99.5, 9, 3);
  StageSteps::DrawEnemyShots();
  ASSERT_EQ(back->calls.size(), 2u);
  EXPECT_EQ(back->calls[0].x, 634);
  EXPECT_EQ(back->calls[1].source, assets.SurfEnemyShot[3].get());
  EXPECT_EQ(back->calls[1].x, 100);
  EXPECT_EQ(back->calls[1].y, 100);
}

}  // namespace
}  // namespace enemytest
