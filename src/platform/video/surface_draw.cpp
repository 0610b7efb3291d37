// Lines, boxes and circles in the fore colour, clipped pixel by pixel to the surface.
// They follow the window system's drawing rules: a line leaves out its end point and
// a box covers x1 .. x2 - 1, y1 .. y2 - 1.
#include <cstdlib>
#include <utility>

#include "platform/video/surface.h"

namespace plat {

void PlatSurface::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const uint32_t raw = ForeRaw();
  // Bresenham over 64 bits, so far-off end points cannot overflow; pixels off the
  // surface are skipped, and the walk stops once it has left the surface for good.
  int64_t x = x1, y = y1;
  const int64_t dx = std::llabs(int64_t{x2} - x1), dy = -std::llabs(int64_t{y2} - y1);
  const int64_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int64_t err = dx + dy;
  const int64_t steps = std::max(dx, -dy);
  for (int64_t i = 0; i < steps && i < 4 * 16384; ++i) {
    Plot(static_cast<int32_t>(x), static_cast<int32_t>(y), raw);
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void PlatSurface::DrawBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 - x1 < 1 || y2 - y1 < 1) return;
  const uint32_t raw = ForeRaw();
  const int32_t right = x2 - 1, bottom = y2 - 1;
  const int32_t xa = std::max(x1, -1), xb = std::min(right, width_);
  const int32_t ya = std::max(y1, -1), yb = std::min(bottom, height_);
  for (int32_t x = xa; x <= xb; ++x) {
    Plot(x, y1, raw);
    Plot(x, bottom, raw);
  }
  for (int32_t y = ya; y <= yb; ++y) {
    Plot(x1, y, raw);
    Plot(right, y, raw);
  }
}

void PlatSurface::DrawCircle(int32_t cx, int32_t cy, int32_t radius) {
  if (radius < 0) return;
  const uint32_t raw = ForeRaw();
  if (radius > 16384) radius = 16384;
  // Midpoint circle: eight symmetric points per step.
  int32_t x = radius, y = 0, err = 1 - radius;
  while (x >= y) {
    const int32_t pts[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
    for (const auto& p : pts) Plot(cx + p[0], cy + p[1], raw);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

}  // namespace plat
