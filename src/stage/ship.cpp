// The player's ship: the controls of a frame, movement with its edge rules, and
// the ship and its barrier on screen.
#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "io/screen_io.h"
#include "platform/rounding.h"
#include "shell/assets.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace StageSteps {

// The pad moves the ship only beyond this deflection.
constexpr int32_t kAxisThreshold = 4000;

ShipControls ReadShipControls(const JoyReading& pad) {
  using ScreenIO::KeyDown;
  ShipControls c;
  c.up = KeyDown(Key::Up) || pad.y < -kAxisThreshold;
  c.down = KeyDown(Key::Down) || pad.y > kAxisThreshold;
  c.left = KeyDown(Key::Left) || pad.x < -kAxisThreshold;
  c.right = KeyDown(Key::Right) || pad.x > kAxisThreshold;
  c.fire = KeyDown(Key::Z) || pad.BT[0] != 0;
  c.charge = KeyDown(Key::X) || pad.BT[1] != 0;
  c.laser = KeyDown(Key::C) || pad.BT[2] != 0;
  return c;
}

// Up wins over down and left over right; a direction whose edge is reached lets the
// opposite one be tested. The edge test comes before the step, so the ship may pass
// an edge by up to one step less one pixel.
void MoveShip(const ShipControls& c) {
  const int32_t step = 2 * stage.speedLevel;
  if (c.up && stage.playerY > 0) {
    stage.playerY -= step;
  } else if (c.down && stage.playerY < 450) {
    stage.playerY += step;
  }
  if (c.left && stage.playerX > -15) {
    stage.playerX -= step;
  } else if (c.right && stage.playerX < 620) {
    stage.playerX += step;
  }
}

void ShipInput(const JoyReading& pad) {
  const ShipControls c = ReadShipControls(pad);
  MoveShip(c);
  NormalFire(c);
  LaserControl(c);
  ChargeControl(c);
}

void DrawShip() {
  const bool shipA = stage.shipType == 0;
  // An invulnerable ship shows one frame in four.
  if (stage.invulnTimer % 4 == 0) {
    const dx::SurfacePtr& picture = shipA ? assets.SurfShipA : assets.SurfShipB;
    const Rect rect = shipA ? DR7Mdl::MakeRect(0, 0, 34, 51) : DR7Mdl::MakeRect(0, 0, 71, 58);
    DR7Mdl::ClippingBltFast(devices.SurfBack, vb::Cut16(stage.playerX), vb::Cut16(stage.playerY), picture, rect,
                            dx::DDBLTFAST_SRCCOLORKEY);
  }
  if (stage.shieldLevel > 0) {
    // The 55 x 55 barrier centred on the ship; the half pixels round to even.
    const double centreX = shipA ? 17.0 : 35.5;
    const double centreY = shipA ? 25.5 : 29.0;
    const int32_t x = vb::RoundHalfEven(stage.playerX + centreX - 27.5);
    const int32_t y = vb::RoundHalfEven(stage.playerY + centreY - 27.5);
    const dx::SurfacePtr& picture = assets.SurfBarrier[stage.frameInPeriod % 2 == 0 ? 0 : 1];
    DR7Mdl::ClippingBltFast(devices.SurfBack, x, y, picture, DR7Mdl::MakeRect(0, 0, 55, 55), dx::DDBLTFAST_SRCCOLORKEY);
  }
  DrawChargeRings();
}

}  // namespace StageSteps
