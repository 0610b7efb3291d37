// Normal fire: the volleys of both ships by power, the cooldown, and tapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "stage/stage_steps.h"
#include "stage/weapons.h"
#include "stage_fixture.h"

namespace {

using StageSteps::kShotDown;
using StageSteps::kShotUp;
using stagetest::StageTest;

// A shot as offsets from the ship, so that layouts read like the fire tables; the speeds
// are the rule's own (kShotUp, kShotDown), the offsets and sizes the layout's.
struct Seen {
  int32_t dx, dy, vx, vy, w, h, kind;
  bool pierce;
  friend bool operator==(const Seen&, const Seen&) = default;
};
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "(" << s.dx << "," << s.dy << " v" << s.vx << "," << s.vy << " " << s.w << "x" << s.h << " k" << s.kind
            << (s.pierce ? " P" : "") << ")";
}

class Volley : public StageTest {
 protected:
  std::vector<Seen> Fire(int32_t ship, int32_t power) {
    FreshShip(ship);
    stage.playerX = 100, stage.playerY = 300;
    stage.shotPower = power;
    if (ship == 0)
      StageSteps::FireShipA();
    else
      StageSteps::FireShipB();
    std::vector<Seen> out;
    for (const PlayerShot* s : ActiveShots())
      out.push_back({s->x - 100, s->y - 300, s->vx, s->vy, s->width, s->height, s->kind, s->pierce != 0});
    return out;
  }
};

TEST_F(Volley, CountsAndCooldownsByPower) {
  struct Case {
    int32_t ship, power, shots, cooldown, damageFactor;
  };
  const Case cases[] = {
      {0, 5, 2, 8, 1},   {0, 9, 2, 8, 1},   {0, 10, 4, 7, 1},  {0, 14, 4, 7, 1},  {0, 15, 8, 7, 1},  {0, 19, 8, 7, 1},
      {0, 20, 9, 7, 1},  {0, 21, 13, 7, 1}, {0, 24, 13, 7, 1}, {0, 25, 15, 7, 1}, {0, 29, 15, 7, 1}, {0, 30, 17, 6, 1},
      {1, 5, 2, 6, 1},   {1, 9, 2, 6, 1},   {1, 10, 5, 6, 1},  {1, 15, 7, 4, 1},  {1, 20, 9, 4, 1},  {1, 24, 9, 4, 1},
      {1, 25, 11, 3, 1}, {1, 29, 11, 3, 1}, {1, 30, 11, 2, 2},
  };
  for (const Case& c : cases) {
    stage.damageFactor = 2;  // ship A leaves it alone; every volley of ship B sets it
    const auto shots = Fire(c.ship, c.power);
    SCOPED_TRACE(testing::Message() << "ship " << c.ship << " power " << c.power);
    EXPECT_EQ(static_cast<int32_t>(shots.size()), c.shots);
    EXPECT_EQ(stage.fireCooldown, c.cooldown);
    if (c.ship == 1) { EXPECT_EQ(stage.damageFactor, c.damageFactor); }
  }
}

TEST_F(Volley, ShipALayoutsInFiringOrder) {
  const Seen mainL{5, 13, 0, kShotUp, 7, 28, 0, false}, mainR{23, 13, 0, kShotUp, 7, 28, 0, false};
  EXPECT_EQ(Fire(0, 5), (std::vector<Seen>{mainL, mainR}));
  EXPECT_EQ(
      Fire(0, 10),
      (std::vector<Seen>{mainL, mainR, {-15, 23, 0, kShotUp, 7, 28, 0, false}, {42, 23, 0, kShotUp, 7, 28, 0, false}}));
  const std::vector<Seen> full{
      {15, 33, 0, kShotDown, 7, 28, 4, true},
      {12, 33, 0, kShotDown, 7, 28, 4, true},
      {0, 33, 1, kShotDown, 7, 28, 4, true},
      {27, 33, -1, kShotDown, 7, 28, 4, true},
      mainL,
      mainR,
      {-15, 13, 0, kShotUp, 7, 28, 3, true},
      {42, 13, 0, kShotUp, 7, 28, 3, true},
      {14, 0, 0, kShotUp, 7, 28, 3, true},
      {0, 33, 6, kShotUp, 7, 16, 2, false},
      {27, 33, -6, kShotUp, 7, 16, 1, false},
      {-20, 33, 6, kShotUp, 7, 16, 2, false},
      {47, 33, -6, kShotUp, 7, 16, 1, false},
      {0, 33, 6, kShotDown, 7, 16, 1, false},
      {27, 33, -6, kShotDown, 7, 16, 2, false},
      {-20, 33, 6, kShotDown, 7, 16, 1, false},
      {47, 33, -6, kShotDown, 7, 16, 2, false},
  };
  EXPECT_EQ(Fire(0, 30), full);
}

TEST_F(Volley, ShipBLayout) {
  auto up = [](int32_t dx, int32_t dy) { return Seen{dx, dy, 0, kShotUp, 7, 28, 0, false}; };
  EXPECT_EQ(Fire(1, 25), (std::vector<Seen>{up(25, 0), up(40, 0), up(33, -5), up(15, 5), up(50, 5), up(5, 10),
                                            up(60, 10), up(-5, 15), up(70, 15), up(-15, 20), up(80, 20)}));
}

TEST_F(Volley, ShotsTakeTheLowestFreeSlotsAndAFullTableDropsTheRest) {
  // Slots 0 and 2 busy: a volley of two goes into 1 and 3.
  stage.playerShots[0].active = -1;
  stage.playerShots[2].active = -1;
  stage.shotPower = 5;
  StageSteps::FireShipA();
  EXPECT_EQ(stage.playerShots[1].y, stage.playerY + 13);
  EXPECT_EQ(stage.playerShots[3].x, stage.playerX + 23);
  // Only one slot left: the first shot of the volley takes it, nothing else is created.
  for (PlayerShot& s : stage.playerShots) s.active = -1;
  stage.playerShots[200].active = 0;
  stage.shotPower = 30;
  StageSteps::FireShipA();
  EXPECT_EQ(stage.playerShots[200].kind, 4);
  EXPECT_EQ(stage.playerShots[200].x, stage.playerX + 15);
  EXPECT_EQ(stage.fireCooldown, 6);
}

// Runs the clamp and the fire control for a run of frames and lists the frames that fired.
std::vector<int> FiringFrames(const std::vector<bool>& held) {
  std::vector<int> fired;
  for (size_t f = 0; f < held.size(); ++f) {
    StageSteps::Clamps();
    StageSteps::ShipControls c;
    c.fire = held[f];
    StageSteps::NormalFire(c);
    bool any = false;
    for (PlayerShot& s : stage.playerShots) {
      any = any || s.active != 0;
      s.active = 0;  // keep the table free for the next frame
    }
    if (any) fired.push_back(static_cast<int>(f));
  }
  return fired;
}

TEST_F(Volley, HeldFireWaitsTheCooldownAndTappingFiresEverySecondFrame) {
  std::vector<bool> held(20, true);
  EXPECT_EQ(FiringFrames(held), (std::vector<int>{0, 8, 16}));
  FreshShip(0);
  std::vector<bool> tapped;
  for (int f = 0; f < 10; ++f) tapped.push_back(f % 2 == 0);
  EXPECT_EQ(FiringFrames(tapped), (std::vector<int>{0, 2, 4, 6, 8}));
}

TEST_F(Volley, LaserAndChargingBlockNormalFire) {
  StageSteps::ShipControls c;
  c.fire = true;
  stage.laserActive = -1;
  StageSteps::NormalFire(c);
  EXPECT_TRUE(ActiveShots().empty());
  stage.laserActive = 0;
  stage.charging = -1;
  StageSteps::NormalFire(c);
  EXPECT_TRUE(ActiveShots().empty());
  stage.charging = 0;
  StageSteps::NormalFire(c);
  EXPECT_EQ(ActiveShots().size(), 2u);
}

}  // namespace
