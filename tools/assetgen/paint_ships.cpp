// The player's two craft and their barrier. Both ships point up, lit from the
// top left, in the player's colours: silver hull, blue wings, cyan canopy, and
// orange engine flames at the bottom edge.
#include <cmath>

#include "book.h"

namespace art {

namespace {

enum Part { kHull = 1, kCanopy, kWing, kAccent, kEngine, kFlame, kCore, kGun, kHeart, kParts };

std::vector<Ramp> PlayerRamps() {
  std::vector<Ramp> r(kParts);
  r[kHull] = {Cube(2, 2, 3), Cube(4, 4, 4), Cube(5, 5, 5)};
  r[kCanopy] = {Cube(0, 2, 3), Cube(0, 4, 5), Cube(4, 5, 5)};
  r[kWing] = {Cube(0, 1, 3), Cube(1, 2, 4), Cube(2, 3, 5)};
  r[kAccent] = {Cube(3, 1, 0), Cube(5, 2, 0), Cube(5, 4, 1)};
  r[kEngine] = {Cube(1, 1, 2), Cube(2, 2, 3), Cube(3, 3, 4)};
  r[kFlame] = {Cube(5, 3, 0), Cube(5, 3, 0), Cube(5, 3, 0)};
  r[kCore] = {Cube(5, 5, 3), Cube(5, 5, 3), Cube(5, 5, 3)};
  r[kGun] = {Cube(1, 1, 2), Cube(3, 3, 4), Cube(4, 4, 5)};
  r[kHeart] = {Cube(4, 2, 0), Cube(5, 5, 1), Cube(5, 5, 5)};
  return r;
}
const std::vector<bool> kFlat{false, false, false, false, false, false, true, true, false, false};

Image ShipA() {
  PartCanvas c(34, 51);
  // Wings first, the fuselage over them.
  c.Polygon({{16, 20}, {3, 35}, {2, 41}, {6, 41}, {16, 34}}, kWing, true);
  c.Polygon({{4, 34}, {2, 38}, {2, 41}, {6, 41}, {8, 36}}, kAccent, true);
  c.Rect(3, 26, 2, 9, kGun, true);
  c.Ellipse(11.5, 40, 3, 6.5, kEngine, true);
  c.Polygon({{17, 1}, {13, 12}, {12, 30}, {13, 44}, {17, 45}}, kHull, true);
  c.Polygon({{14, 27}, {12, 31}, {12, 36}, {14, 33}}, kAccent, true);
  c.Ellipse(17, 16, 2.6, 6, kCanopy);
  // The heart: a small gem round the hit box (16, 25, 1 x 0), so the player
  // can see the one point where the ship can be hit.
  c.Rect(15, 24, 4, 3, kHeart);
  // Flames below the pods and the fuselage.
  c.Polygon({{9.5, 46}, {11.5, 50.5}, {13.5, 46}}, kFlame, true);
  c.Rect(11, 46, 1, 2, kCore, true);
  c.Polygon({{15.5, 45}, {17, 49}, {18.5, 45}}, kFlame);
  return c.Render(PlayerRamps(), kOutline, kBlack, kFlat);
}

Image ShipB() {
  // The heavy ship: a broad delta with two engine pods, green and gold trim.
  PartCanvas c(71, 58);
  auto r = PlayerRamps();
  r[kWing] = {Cube(0, 2, 1), Cube(1, 3, 2), Cube(2, 4, 3)};
  r[kAccent] = {Cube(3, 2, 0), Cube(5, 4, 0), Cube(5, 5, 2)};
  c.Polygon({{35.5, 10}, {4, 38}, {2, 46}, {10, 46}, {35.5, 36}}, kWing, true);
  c.Polygon({{3, 40}, {2, 46}, {10, 46}, {14, 41}}, kAccent, true);
  c.Rect(5, 28, 3, 12, kGun, true);
  c.Rect(15, 22, 3, 12, kGun, true);
  c.Ellipse(24.5, 40, 5, 11, kEngine, true);
  c.Polygon({{35.5, 2}, {30, 14}, {28, 40}, {31, 50}, {35.5, 51}}, kHull, true);
  c.Polygon({{30, 30}, {28, 34}, {28, 42}, {31, 38}}, kAccent, true);
  c.Ellipse(35.5, 20, 3.5, 8, kCanopy);
  c.Rect(34, 38, 3, 6, kHeart);  // round the hit box (35, 39, 0 x 3)
  c.Polygon({{21.5, 51}, {24.5, 57.5}, {27.5, 51}}, kFlame, true);
  c.Rect(24, 51, 1, 3, kCore, true);
  c.Polygon({{33, 51}, {35.5, 56}, {38, 51}}, kFlame);
  return c.Render(r, kOutline, kBlack, kFlat);
}

// The barrier: a ring of hexagonal cells around the ship. The two pictures
// alternate every frame, so the cells seem to shimmer round the ring.
Image Barrier(int frame) {
  Image im(55, 55, kBlack);
  const double c = 27.5;
  for (int y = 0; y < 55; ++y)
    for (int x = 0; x < 55; ++x) {
      double dx = x + 0.5 - c, dy = y + 0.5 - c, d = std::sqrt(dx * dx + dy * dy);
      if (d > 26.8 || d < 20.5) continue;
      double a = std::atan2(dy, dx) * 12 / 3.14159265358979 + frame * 0.5;
      double cell = std::fabs(a - std::floor(a) - 0.5);  // 0 at a cell's centre
      double rim = d > 25.5 ? 1.0 : (d < 21.5 ? 0.55 : 0.0);
      if (rim == 0.0 && cell < 0.38 && ((x + y + frame) & 1)) continue;  // see-through cells
      double lit = 0.55 + 0.45 * std::max(rim, cell > 0.38 ? 1.0 : 0.2);
      double glow = 0.5 + 0.5 * std::cos(std::atan2(dy, dx) - (frame ? 2.4 : -0.8));
      im.at(x, y) = SpriteTone(0.25 * lit + 0.3 * glow * lit, 0.75 * lit + 0.2 * glow, 1.0 * lit);
      if (im.at(x, y) == kBlack) im.at(x, y) = Cube(0, 1, 2);
    }
  return im;
}

}  // namespace

void PaintShips(Book& book) {
  book["kitai.bmp"] = {ShipA()};
  book["kitai2.bmp"] = {ShipB()};
  book["baria_01.bmp"] = {Barrier(0)};
  book["baria_02.bmp"] = {Barrier(1)};
}

}  // namespace art
