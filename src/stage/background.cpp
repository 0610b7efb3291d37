// The backdrops and the star field that scrolls behind the stage.
#include <cmath>

#include "io/screen_io.h"
#include "platform/platform.h"
#include "shell/assets.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace StageSteps {

// New stars enter just above the screen (y -9 to 0) and take the first free slot.
static void SpawnStars() {
  if (plat::Rnd() >= 0.25) return;
  const int32_t n = static_cast<int32_t>(std::floor(plat::Rnd() * 5));
  for (int32_t k = 0; k <= n; ++k) {
    for (int32_t i = 0; i < kStarSlots; ++i) {
      PlayerShot& star = stage.stars[i];
      if (star.active != 0) continue;
      star.active = True16;
      star.y = -static_cast<int32_t>(std::trunc(plat::Rnd() * 10));
      star.x = static_cast<int32_t>(std::floor(plat::Rnd() * 640));
      stage.starKind[i] = static_cast<int32_t>(std::floor(plat::Rnd() * 3));
      break;
    }
  }
}

void Background() {
  SpawnStars();
  ScreenIO::CopyWhole(assets.SurfBackdrop, dx::DDBLTFAST_NOCOLORKEY);
  if (stage.bossPhase != 0 || stage.bossEntering != 0) {
    // The boss's backdrop hides the stars, which keep being added but do not move.
    ScreenIO::CopyWhole(assets.SurfBossBackdrop, dx::DDBLTFAST_NOCOLORKEY);
    return;
  }
  dx::Surface& back = ScreenIO::Back();
  for (int32_t i = 0; i < kStarSlots; ++i) {
    PlayerShot& star = stage.stars[i];
    if (star.active == 0) continue;
    star.y += 3;
    if (star.y < 481) {
      const int32_t kind = stage.starKind[i];
      back.BltFast(star.x, star.y, assets.SurfStar[kind], assets.StarRect[kind], dx::DDBLTFAST_SRCCOLORKEY);
    } else {
      star.active = False16;
    }
  }
}

}  // namespace StageSteps
