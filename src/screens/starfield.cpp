/*
 * Moves and draws stars held in the stage's shared table, where the active flag alone says whether
 * a slot is in use. Animate adds before it moves, so new stars join the same pass, while a slot
 * retired in that pass can be refilled from the next one.
 */
#include "screens/starfield.h"

#include "io/screen_io.h"
#include "platform/platform.h"
#include "shell/assets.h"
#include "stage/stage_state.h"

namespace Starfield {
namespace {
constexpr int32_t kBottom = 480;  // a star at 480 is still drawn (BltFast refuses it), at 481 it retires

enum class Where { Anywhere, AboveTop };

void AddStar(Where where) {
  for (int32_t slot = 0; slot < kStarSlots; ++slot) {
    PlayerShot& star = stage.stars[slot];
    if (star.active) continue;
    star.active = True16;
    star.y = where == Where::Anywhere ? ScreenIO::RandomBelow(480) : -ScreenIO::RandomBelow(10);
    star.x = ScreenIO::RandomBelow(640);
    stage.starKind[slot] = ScreenIO::RandomBelow(3);
    return;
  }
}
}  // namespace

void Scatter() {
  for (int32_t i = 0; i < 31; ++i) AddStar(Where::Anywhere);
}

void Animate() {
  if (plat::Rnd() * 4 < 1) {
    const int32_t n = ScreenIO::RandomBelow(5);
    for (int32_t i = 0; i <= n; ++i) AddStar(Where::AboveTop);
  }
  dx::Surface& back = ScreenIO::Back();
  for (int32_t slot = 0; slot < kStarSlots; ++slot) {
    PlayerShot& star = stage.stars[slot];
    if (!star.active) continue;
    // A star just added at y -9 to 0 is therefore first drawn at -8 to 1.
    star.y += 1;
    if (star.y > kBottom) {
      star.active = False16;
      continue;
    }
    const int32_t kind = stage.starKind[slot];
    back.BltFast(star.x, star.y, assets.SurfStar[kind], assets.StarRect[kind], dx::DDBLTFAST_SRCCOLORKEY);
  }
}

}  // namespace Starfield
