// Showing a finished frame in a window's own pixels: the frame scaled by a whole
// factor with every source pixel becoming a square block, and the letterbox around it.
#pragma once

#include <cstdint>

struct SDL_Surface;

namespace plat {

// Where a frame of frameW x frameH lands in a window of windowW x windowH: the largest
// whole factor that fits (at least 1), centred, its origin possibly negative when even
// 1 does not fit.
struct FramePlacement {
  int32_t scale = 1, x = 0, y = 0;
};
FramePlacement PlaceFrame(int32_t frameW, int32_t frameH, int32_t windowW, int32_t windowH);

// Fills what lies outside a frame of frameW x frameH at the placement with black.
void FillLetterbox(SDL_Surface* to, const FramePlacement& at, int32_t frameW, int32_t frameH);

// Copies `from` onto `to` at the placement (the part that lies on `to`), each pixel
// repeated `scale` times across and down, and fills the rest of `to` with black. Both
// surfaces must have the same pixel format.
void ShowScaled(const SDL_Surface* from, SDL_Surface* to, const FramePlacement& at);

}  // namespace plat
