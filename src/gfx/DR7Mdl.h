// DR7Mdl: screen surfaces, bitmap loading with a colour key from a corner pixel,
// pixel reads, and the sprite copy clipped against the 640 x 480 screen.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dx.h"

using Rect = dx::Rect;

// What ClipToScreen works on: the source rectangle and the destination, cut to 16 bits.
struct ClipRequest {
  Rect rect;
  int16_t X = 0, Y = 0;
};

namespace DR7Mdl {
Rect MakeRect(int32_t left, int32_t top, int32_t width, int32_t height);
// Creates SurfPrimary and SurfBack; traps every error.
void InitSurface();
// target := the bitmap at width x height, keyed by its pixel (0, 0); traps every error.
void LoadSurface(dx::SurfacePtr& target, const std::string& path, int32_t width, int32_t height);
// As LoadSurface, keyed by its pixel (width - 1, height - 1).
void LoadSurfaceBR(dx::SurfacePtr& target, const std::string& path, int32_t width, int32_t height);
// Raw pixel value at (x, y), both used as 16-bit; raises DxError (no trap of its own).
uint32_t ReadSurfacePixel(const dx::SurfacePtr& surface, int32_t x, int32_t y);
// Draws the visible part of a sprite at (x, y) (cut to 16 bits); returns 0 or a trapped error's number.
int32_t ClippingBltFast(const dx::SurfacePtr& dest, int32_t x, int32_t y, const dx::SurfacePtr& source,
                        const Rect& sourceRect, int32_t flags);
ClipRequest ClipToScreen(const ClipRequest& request, int32_t maxX, int32_t maxY);
}  // namespace DR7Mdl
