// The laser: beams from the ship to the top of the screen while the gauge runs down.
//
// A beam is a playerShots slot whose number sits in laserBeamSlot. When the table
// has fewer free slots than the ship has beams at the start, the beams that find a
// slot go out and the others keep -1 for the whole laser; every beam step skips an
// entry of -1, and the gauge, the invulnerability and the end run as always.
#include <iterator>

#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "platform/rounding.h"
#include "shell/assets.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"
#include "stage/weapons.h"

namespace StageSteps {

namespace {

constexpr int32_t kBeamOffsetsA[] = {-20, 14};
constexpr int32_t kBeamOffsetsB[] = {-37, -3, 36, 75, 16};
constexpr int32_t kBeamWidth = 39;
constexpr int32_t kLaserEndInvulnerable = 30;
constexpr int32_t kLaserInvulnerable = 4;  // held every frame while the laser fires

int32_t BeamCount() {
  return stage.shipType == 0 ? static_cast<int32_t>(std::size(kBeamOffsetsA))
                             : static_cast<int32_t>(std::size(kBeamOffsetsB));
}
int32_t BeamOffset(int32_t beam) { return stage.shipType == 0 ? kBeamOffsetsA[beam] : kBeamOffsetsB[beam]; }

// A beam covers the column from the top of the screen down to the ship's top edge.
void PlaceBeam(int32_t beam) {
  PlayerShot& shot = stage.playerShots[stage.laserBeamSlot[beam]];
  shot.height = stage.playerY;
  shot.active = True16;
  shot.x = stage.playerX + BeamOffset(beam);
}

void StartLaser() {
  for (int32_t beam = 0; beam < BeamCount(); ++beam) {
    const int32_t slot = FirstFreeShot();
    if (slot < 0) break;
    PlayerShot& shot = stage.playerShots[slot];
    shot.y = 0;
    shot.vx = 0;
    shot.vy = 0;
    shot.width = kBeamWidth;
    shot.height = stage.playerY;
    shot.kind = 0;
    shot.pierce = True16;
    shot.active = True16;
    // Placed at once, so that the next frame's hit tests meet the beam where it is drawn.
    shot.x = stage.playerX + BeamOffset(beam);
    stage.laserBeamSlot[beam] = slot;
  }
  stage.laserActive = True16;
}

void EndLaser() {
  stage.laserActive = False16;
  stage.laserGauge = 0;
  for (int32_t& slot : stage.laserBeamSlot) {
    if (slot >= 0) stage.playerShots[slot].active = False16;
    slot = -1;
  }
  stage.invulnTimer = kLaserEndInvulnerable;
}

}  // namespace

void LaserControl(const ShipControls& c) {
  if (c.laser && stage.laserGauge == 100 && stage.laserActive == 0 && stage.charging == 0) {
    StartLaser();
  } else if (stage.laserActive != 0) {
    for (int32_t beam = 0; beam < BeamCount(); ++beam)
      if (stage.laserBeamSlot[beam] >= 0) PlaceBeam(beam);
    stage.laserGauge -= 1;
    if (stage.laserGauge <= 0) EndLaser();
  }
  if (stage.laserActive != 0) stage.invulnTimer = kLaserInvulnerable;
}

void DrawBeams() {
  if (stage.laserActive == 0) return;
  const dx::SurfacePtr& picture = stage.frameInPeriod % 2 == 0 ? assets.SurfLaser : assets.SurfLaserL;
  const Rect rect = DR7Mdl::MakeRect(0, 0, kBeamWidth, 480);
  for (int32_t beam = 0; beam < BeamCount(); ++beam) {
    const int32_t slot = stage.laserBeamSlot[beam];
    if (slot < 0) continue;
    const PlayerShot& shot = stage.playerShots[slot];
    // The bottom of the 480-pixel picture sits on the ship's top edge.
    DR7Mdl::ClippingBltFast(devices.SurfBack, vb::Cut16(shot.x), vb::Cut16(shot.height - 480), picture, rect,
                            dx::DDBLTFAST_SRCCOLORKEY);
  }
}

}  // namespace StageSteps
