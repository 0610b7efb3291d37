// The explosion, thirty frames of 29 x 29. Frame 01 is shown first: a small
// white-hot flash. The ball then swells through yellow and orange to red,
// cools to grey smoke and breaks up, until frame 30 holds only a few embers.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "book.h"
#include "noise.h"

namespace art {

namespace {

Image Blast(int frame) {
  const double t = (frame - 1) / 29.0;  // 0 at the first frame shown, 1 at the last
  Image im(29, 29, kBlack);
  const double c = 14.5;
  const double radius = 3.0 + 11.0 * std::sqrt(t);
  const double heat = std::pow(1.0 - t, 1.4);  // 1: white hot, 0: cold smoke
  for (int y = 1; y < 28; ++y)
    for (int x = 1; x < 28; ++x) {
      double dx = x + 0.5 - c, dy = y + 0.5 - c;
      double d = std::sqrt(dx * dx + dy * dy);
      double n = Fbm(x * 0.28 + frame * 0.11, y * 0.28, 77);
      double edge = radius * (0.8 + 0.45 * n);
      if (d > edge) continue;
      double inner = 1.0 - d / edge;  // 1 at the centre
      // A late ball burns out from the middle and breaks into puffs.
      if (t > 0.45 && inner > 1.4 - t * 1.2) continue;
      if (n + Bayer(x, y) * 0.5 < t * 1.05 - 0.05) continue;
      double v = std::clamp(heat * (0.6 + 0.6 * inner) + 0.15 * n, 0.0, 1.0);
      double r, g, b;
      if (v > 0.75) {
        r = 1.0, g = 1.0, b = (v - 0.75) * 4.0;
      } else if (v > 0.45) {
        r = 1.0, g = 0.35 + (v - 0.45) * 2.2, b = 0.0;
      } else if (v > 0.2) {
        r = 0.45 + (v - 0.2) * 2.2, g = 0.1 + (v - 0.2), b = 0.05;
      } else {
        double s = 0.25 + v;  // smoke: warm grey
        r = s, g = s * 0.9, b = s * 0.85;
      }
      Rgb col = SpriteTone(r, g, b);
      if (col == kBlack) col = Cube(1, 1, 1);
      im.at(x, y) = col;
    }
  // Embers flying out along fixed directions.
  for (int k = 0; k < 8; ++k) {
    double a = k * 0.785398 + 0.3;
    double dist = 4 + 10 * t + 1.5 * (k & 1);
    int x = int(std::floor(c + std::cos(a) * dist)), y = int(std::floor(c + std::sin(a) * dist));
    if (x >= 1 && x < 28 && y >= 1 && y < 28 && t < 0.95) im.at(x, y) = t < 0.5 ? Cube(5, 5, 2) : Cube(5, 2, 0);
  }
  return im;
}

}  // namespace

void PaintBlasts(Book& book) {
  for (int n = 1; n <= 30; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "bast/bast%02d.bmp", n);
    book[name] = {Blast(n)};
  }
}

}  // namespace art
