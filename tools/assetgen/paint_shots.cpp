// Projectiles. The player's fire is cool (cyan, blue, white) or lime when it
// pierces; enemy fire is hot pink and orange with a white core, colours used
// nowhere in either backdrop, so an enemy shot is never lost against them.
#include <cmath>

#include "book.h"
#include "noise.h"

namespace art {

namespace {

// A vertical bolt: core colour in the middle column, edge colour beside it,
// pointed at the head; tip up when up is true.
Image Bolt(int w, int h, Rgb core, Rgb edge, Rgb tail, bool up) {
  Image im(w, h, kBlack);
  const int cx = w / 2;
  for (int j = 1; j < h - 1; ++j) {
    int y = up ? j : h - 1 - j;
    double t = double(j - 1) / (h - 3);  // 0 at the head, 1 at the tail
    int hw = t < 0.12 ? 1 : (t < 0.75 ? 2 : 1);
    for (int dx = -hw; dx <= hw; ++dx) {
      int x = cx + dx;
      if (x <= 0 || x >= w - 1) continue;
      Rgb c = dx == 0 ? core : (std::abs(dx) == 1 ? edge : tail);
      if (t > 0.8 && dx != 0 && ((j + x) & 1)) continue;  // the tail thins out
      im.at(x, y) = c;
    }
  }
  return im;
}

// A slanted bolt from bottom-left to top-right, or its mirror.
Image Slant(bool upRight) {
  Image im(7, 16, kBlack);
  for (int j = 1; j < 15; ++j) {
    double x = 1.5 + (14.0 - j) * 4.0 / 13.0;  // moves right as it rises
    for (int dx = -1; dx <= 1; ++dx) {
      int xi = int(std::floor(x)) + dx;
      if (xi < 1 || xi > 5) continue;
      Rgb c = dx == 0 ? Cube(4, 5, 5) : Cube(0, 3, 5);
      im.at(upRight ? xi : 6 - xi, j) = c;
    }
  }
  return im;
}

// A charged shot: a crescent wave of plasma, its bright leading edge facing up
// and its horns trailing back, with a few sparks in its wake.
Image Crescent(int w, int h, bool lime) {
  Image im(w, h, kBlack);
  const double cx = w / 2.0, rx = w / 2.0 - 1.5, ry = h * 0.55, cy = 2.0 + ry;
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) {
      double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      double outer = std::sqrt(dx * dx + dy * dy);  // 1 on the leading edge
      double ix = dx / 0.82, iy = (dy - 0.28) / 0.9;
      double inner = std::sqrt(ix * ix + iy * iy);  // the hollow behind it
      if (outer > 1.0 || dy > 0.62) continue;
      double v;
      if (inner > 1.0) {
        double depth = std::min(1.0, (inner - 1.0) * 5.0);  // 0 at the hollow's edge
        v = 0.45 + 0.4 * depth + (outer > 0.94 ? 0.15 : 0.0);
        v *= 1.0 - std::max(0.0, dy) * 0.9;  // the horns fade
      } else {
        // Sparks: sparse, brighter near the wave.
        double spark = Hash01(uint32_t(x), uint32_t(y), lime ? 3u : 4u);
        if (spark > 0.035 * (1.2 - inner)) continue;
        v = 0.7;
      }
      if (v < 0.12) continue;
      double r, g, b;
      const double hot = std::pow(v, 4.0);  // only the rim turns white
      if (lime)
        r = 0.3 + 0.4 * v, g = 1.0, b = 0.05 + 0.95 * hot;
      else
        r = 0.05 + 0.95 * hot, g = 0.5 + 0.5 * v, b = 1.0;
      const double k = 0.45 + 0.55 * v;
      Rgb c = SpriteTone(r * k, g * k, b * k);
      if (c == kBlack) continue;
      im.at(x, y) = c;
    }
  return im;
}

// Enemy bullets as pixel art: 'o' rim, 'x' inner ring, 'W' white core.
Image Bullet(const std::vector<std::string>& rows, Rgb rim, Rgb ring) {
  Image im(int(rows[0].size()), int(rows.size()), kBlack);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) {
      char ch = rows[y][x];
      if (ch == 'o') im.at(int(x), int(y)) = rim;
      if (ch == 'x') im.at(int(x), int(y)) = ring;
      if (ch == 'W') im.at(int(x), int(y)) = kWhite;
    }
  return im;
}

const std::vector<std::string> kRound6{
    "..oo..", ".oxxo.", "oxWWxo", "oxWWxo", ".oxxo.", "..oo..",
};
const std::vector<std::string> kRound9{
    "...ooo...", "..oxxxo..", ".oxxWxxo.", "oxxWWWxxo", "oxWWWWWxo", "oxxWWWxxo", ".oxxWxxo.", "..oxxxo..", "...ooo...",
};

// A beam 39 x 480 with its glow across the width; rings travel along it, and
// phase shifts them for the second picture of the pair. The flare sits at the
// bottom (the player's beam, standing on the ship) or at the top (an enemy's,
// hanging below its owner).
Image Beam(Rgb core, double gr, double gg, double gb, int phase, bool flareAtBottom) {
  Image im(39, 480, kBlack);
  for (int y = 0; y < 480; ++y) {
    double ring = 0.5 + 0.5 * std::sin((y + phase * 8) * 0.39);
    int fromFlare = flareAtBottom ? 479 - y : y;
    double flare = fromFlare < 24 ? (24 - fromFlare) / 24.0 : 0;
    double half = 6.5 + 1.5 * ring + 10.0 * flare;
    for (int x = 1; x < 38; ++x) {
      double d = std::fabs(x - 19) / half;
      if (d > 1.0) continue;
      if (std::fabs(x - 19) <= 1.5 + flare * 3) {
        im.at(x, y) = core;
        continue;
      }
      double v = (1.0 - d) * (0.75 + 0.25 * ring) + 0.2;
      Rgb c =
          SpriteTone(gr * v + (1 - gr) * v * v * 0.6, gg * v + (1 - gg) * v * v * 0.6, gb * v + (1 - gb) * v * v * 0.6);
      if (c == kBlack) continue;
      im.at(x, y) = c;
    }
  }
  im.at(38, 479) = kBlack;
  return im;
}

}  // namespace

void PaintShots(Book& book) {
  book["shot1.bmp"] = {Bolt(7, 28, Cube(5, 5, 5), Cube(1, 4, 5), Cube(0, 2, 5), true)};
  book["shot2.bmp"] = {Slant(true)};
  book["shot3.bmp"] = {Slant(false)};
  // The piercing bolts are lime: yellow and orange belong to the enemies' fire.
  book["shot4.bmp"] = {Bolt(7, 28, Cube(5, 5, 4), Cube(3, 5, 0), Cube(1, 5, 1), true)};
  book["shot5.bmp"] = {Bolt(7, 28, Cube(5, 5, 4), Cube(3, 5, 0), Cube(1, 5, 1), false)};
  book["c_shot1.bmp"] = {Crescent(61, 90, false)};
  book["c_shot2.bmp"] = {Crescent(91, 82, true)};
  const Rgb pink = Cube(5, 0, 3), rose = Cube(5, 2, 4), orange = Cube(5, 2, 0), amber = Cube(5, 4, 1);
  book["ttm01.bmp"] = {Bullet(kRound6, pink, rose)};
  book["ttm02.bmp"] = {Bullet(kRound6, orange, amber)};
  book["ttm03.bmp"] = {Bullet(kRound9, pink, rose)};
  book["ttm04.bmp"] = {Bullet(kRound9, orange, amber)};
  book["laser.bmp"] = {Beam(kWhite, 0.2, 0.85, 1.0, 0, true)};
  book["laser_l.bmp"] = {Beam(kWhite, 0.35, 0.95, 1.0, 1, true)};
  book["tlaser.bmp"] = {Beam(kWhite, 1.0, 0.2, 0.6, 0, false)};
  book["tlaser_l.bmp"] = {Beam(Cube(5, 4, 5), 1.0, 0.35, 0.7, 1, false)};
}

}  // namespace art
