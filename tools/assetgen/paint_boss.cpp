// The stage's boss: a heavy fortress seen from above, facing down, with its one
// weak point, the glowing red core, exactly on the vulnerable square (87, 87,
// 47 x 47). Its top-left and bottom-right pixels are the same black: the first
// is the background of the pixel-exact contact test, the second the draw key.
#include <cmath>

#include "book.h"

namespace art {

namespace {

enum Part { kArmour = 1, kPlate, kDark, kTrim, kTurret, kBarrel, kCoreRim, kCore, kLight, kVent, kParts };

PartCanvas BossShape() {
  PartCanvas c(222, 221);
  // Outer wings with engine blocks at the top corners.
  c.Polygon({{111, 30}, {10, 60}, {4, 120}, {24, 168}, {70, 150}, {111, 150}}, kPlate, true);
  c.Rect(10, 70, 30, 70, kDark, true);
  c.Rect(14, 74, 22, 62, kArmour, true);
  c.Rect(16, 20, 26, 46, kTrim, true);
  c.Rect(20, 10, 18, 14, kVent, true);
  // Main hull: an elongated octagon.
  c.Polygon({{111, 6}, {70, 16}, {46, 52}, {44, 150}, {66, 196}, {111, 214}}, kArmour, true);
  c.Polygon({{111, 22}, {80, 30}, {64, 60}, {62, 146}, {78, 182}, {111, 196}}, kPlate, true);
  // Gun housings that reach down past the hull.
  c.Rect(50, 150, 20, 36, kTrim, true);
  c.Rect(56, 184, 8, 30, kBarrel, true);
  c.Rect(90, 190, 8, 24, kBarrel, true);
  // Turrets on the wings.
  c.Ellipse(28, 150, 12, 12, kTurret, true);
  c.Rect(25, 156, 6, 22, kBarrel, true);
  c.Ellipse(28, 150, 5, 5, kLight, true);
  // Core housing around the vulnerable square.
  c.Polygon({{111, 72}, {82, 80}, {74, 110.5}, {82, 141}, {111, 149}}, kDark, true);
  c.Ellipse(110.5, 110.5, 26, 26, kCoreRim);
  c.Ellipse(110.5, 110.5, 20, 20, kCore);
  // Seams across the plates, so the big surfaces read as built from parts.
  c.Rect(64, 64, 16, 1, kDark, true);
  c.Rect(64, 158, 18, 1, kDark, true);
  c.Rect(46, 100, 15, 1, kDark, true);
  c.Rect(46, 130, 15, 1, kDark, true);
  c.Rect(14, 104, 22, 1, kDark, true);
  // Running lights and vents along the hull.
  for (int i = 0; i < 5; ++i) c.Rect(70, 40 + i * 8, 10, 3, kVent, true);
  for (int i = 0; i < 4; ++i) c.Rect(47, 160 + i * 8, 3, 3, kLight, true);
  c.Rect(106, 12, 10, 4, kLight);
  return c;
}

std::vector<Ramp> BossRamps() {
  std::vector<Ramp> r(kParts);
  r[kArmour] = {Cube(1, 1, 2), Cube(2, 2, 3), Cube(3, 3, 4)};
  r[kPlate] = {Cube(1, 1, 1), Cube(2, 2, 2), Cube(3, 3, 3)};
  r[kDark] = {Cube(1, 0, 1), Cube(1, 1, 1), Cube(2, 1, 2)};
  r[kTrim] = {Cube(2, 1, 0), Cube(3, 2, 0), Cube(4, 3, 1)};
  r[kTurret] = {Cube(1, 1, 2), Cube(2, 3, 3), Cube(3, 4, 4)};
  r[kBarrel] = {Cube(1, 1, 1), Cube(2, 2, 2), Cube(4, 4, 4)};
  r[kCoreRim] = {Cube(2, 0, 0), Cube(3, 1, 0), Cube(4, 2, 1)};
  r[kCore] = {Cube(5, 0, 0), Cube(5, 1, 0), Cube(5, 3, 1)};
  r[kLight] = {Cube(0, 4, 4), Cube(0, 5, 5), Cube(4, 5, 5)};
  r[kVent] = {Cube(1, 0, 0), Cube(3, 0, 0), Cube(4, 1, 0)};
  return r;
}

// Dithered shading over the broad plates: brighter along the spine, darker to
// the flanks and toward the tail, as if the hull were curved.
void Curve(Image& im, const PartCanvas& shape, const std::vector<Ramp>& ramps) {
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) {
      int p = shape.get(x, y);
      if (p != kArmour && p != kPlate && p != kTrim) continue;
      const Rgb mid = ramps[size_t(p)].mid;
      if (!(im.at(x, y) == mid)) continue;
      double side = std::fabs(x + 0.5 - 111) / 111;
      double k = 1.18 - 0.55 * side * side - 0.2 * y / 221.0;
      Rgb c = SpriteTone(mid.r * k / 255, mid.g * k / 255, mid.b * k / 255);
      if (!(c == kBlack)) im.at(x, y) = c;
    }
}

// A glow of rings in the core, drawn over the rendered picture.
void CoreGlow(Image& im, bool flash) {
  for (int y = 90; y < 131; ++y)
    for (int x = 90; x < 131; ++x) {
      double dx = x + 0.5 - 110.5, dy = y + 0.5 - 110.5, d = std::sqrt(dx * dx + dy * dy);
      if (d > 19) continue;
      double t = 1.0 - d / 19;
      double ring = 0.5 + 0.5 * std::cos(d * 1.1);
      double v = std::min(1.0, t * 1.2 + 0.25 * ring);
      Rgb c = flash ? SpriteTone(1.0, 0.7 + 0.3 * v, 0.6 + 0.4 * v) : SpriteTone(1.0, v * 0.9, v * v * 0.6);
      im.at(x, y) = c;
    }
}

}  // namespace

void PaintBoss(Book& book) {
  PartCanvas shape = BossShape();
  auto ramps = BossRamps();
  Image normal = shape.Render(ramps, kOutline, kBlack);
  Curve(normal, shape, ramps);
  CoreGlow(normal, false);
  std::vector<Ramp> washed;
  for (const Ramp& r : ramps) washed.push_back(Flash(r));
  Image flash = shape.Render(washed, Cube(4, 4, 5), kBlack);
  Curve(flash, shape, washed);
  CoreGlow(flash, true);
  book["boss.st1.bmp"] = {normal};
  book["boss.st1D.bmp"] = {flash};
}

}  // namespace art
