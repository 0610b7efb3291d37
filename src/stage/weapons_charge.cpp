// The charged shot: held for 50 frames to full, armed on release, fired on the next press.
#include "io/screen_io.h"
#include "shell/assets.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"
#include "stage/weapons.h"

namespace StageSteps {

namespace {

constexpr int32_t kFullCharge = 1000;
constexpr int32_t kChargeStep = 20;  // 50 frames to full
constexpr int32_t kChargedShotUp = 15;

constexpr ShotLayout kChargedShotA{-13, 0, 0, kChargedShotUp, 61, 90, 5, true};
constexpr ShotLayout kChargedShotB{-10, 0, 0, kChargedShotUp, 91, 82, 6, true};

}  // namespace

void ChargeControl(const ShipControls& c) {
  if (!c.charge) {
    // Only a release at exactly full arms the shot; an earlier release keeps the value.
    if (stage.chargeValue == kFullCharge) stage.chargeArmed = True16;
    stage.charging = False16;
    stage.chargeRing.fill(0);
    return;
  }
  if (stage.chargeValue < kFullCharge) {
    stage.chargeValue += kChargeStep;
    if (stage.chargeValue >= kFullCharge) stage.chargeValue = kFullCharge;
  }
  if (stage.chargeValue == kFullCharge && stage.chargeSoundPlayed == 0) {
    assets.SndChargeReady.Play(0);
    stage.chargeSoundPlayed = True16;
  }
  stage.charging = True16;
  // The ring shrinks 20 a frame from 70 and starts again: 70, 50, 30, 10, -10, 70, ...
  stage.chargeRing[0] = stage.chargeRing[0] > 0 ? stage.chargeRing[0] - 20 : 70;
  if (stage.chargeArmed != 0) {
    stage.chargeArmed = False16;
    stage.chargeValue = 0;
    stage.chargeSoundPlayed = False16;
    const int32_t slot = FirstFreeShot();
    if (slot >= 0) {
      assets.SndChargeShot.Play(0);
      PlaceShot(slot, stage.shipType == 0 ? kChargedShotA : kChargedShotB);
    }
  }
}

void DrawChargeRings() {
  const bool shipA = stage.shipType == 0;
  const int32_t cx = stage.playerX + (shipA ? 17 : 35);
  const int32_t cy = stage.playerY + (shipA ? 26 : 29);
  for (int32_t i = 0; i <= 5; ++i) {
    const int32_t radius = stage.chargeRing[i];
    if (radius < 1) continue;
    ScreenIO::Back().SetForeColor(i % 2 == 0 ? 0xFF0000 : 0xFFFFFF);
    ScreenIO::Back().DrawCircle(cx, cy, radius + 1);
  }
}

}  // namespace StageSteps
