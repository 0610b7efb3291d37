// The player's shots: movement, removal off screen, drawing.
#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "shell/assets.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace StageSteps {

void PlayerShots() {
  for (PlayerShot& shot : stage.playerShots) {
    // Exactly -1 counts as active here.
    if (shot.active != True16) continue;
    shot.y -= shot.vy;
    shot.x -= shot.vx;
    if (-shot.height < shot.y && shot.y <= 480 && 0 <= shot.x && shot.x <= 640) {
      DR7Mdl::ClippingBltFast(devices.SurfBack, shot.x, shot.y, assets.SurfShot[shot.kind],
                              DR7Mdl::MakeRect(0, 0, shot.width, shot.height), dx::DDBLTFAST_SRCCOLORKEY);
    } else {
      shot.active = False16;
    }
  }
}

}  // namespace StageSteps
