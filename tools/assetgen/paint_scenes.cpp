// The four full-screen pictures. The stage's deep space and the boss's hangar are
// kept dark and free of pink and orange, so ships, items and enemy fire stand
// out; gradients are painted smooth (the 8-bit palette is fitted to them).
// The logo names the maker; the menu lies over the animated title, keyed by its
// black top-left pixel, and leaves the entry column (x 256, y 250..400) clear.
#include <algorithm>
#include <cmath>

#include "book.h"
#include "font.h"
#include "lettering.h"
#include "noise.h"

namespace art {

namespace {

Image Space() {
  Image im(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      double t = y / 479.0;
      double r = 0.01, g = 0.03 * (1 - t) + 0.01, b = 0.13 - 0.07 * t;
      double n = Fbm(x / 150.0, y / 110.0, 3, 5);
      double wisp = std::max(0.0, n - 0.5) * 2.0;  // nebula
      double n2 = Fbm(x / 60.0 + 7, y / 45.0, 9, 4);
      r += 0.16 * wisp * wisp + 0.05 * wisp * n2;
      g += 0.05 * wisp * n2;
      b += 0.22 * wisp;
      im.at(x, y) = Tone(r, g, b);
    }
  // A cold gas giant low on the right, away from the gauges at the bottom left,
  // lit from the left: its colours are blues, so nothing on it can be taken for
  // a pink or orange shot.
  const double pcx = 570, pcy = 560, pr = 230;
  for (int y = 300; y < 480; ++y)
    for (int x = 320; x < 640; ++x) {
      double dx = x + 0.5 - pcx, dy = y + 0.5 - pcy, d = std::sqrt(dx * dx + dy * dy);
      if (d > pr) continue;
      // Light from the upper right: brightest on that limb, fading into the night side.
      double lx = dx / pr, ly = dy / pr, lz = std::sqrt(std::max(0.0, 1 - lx * lx - ly * ly));
      double lit = std::clamp(-1.3 * lx - 0.35 * ly + 0.2 * lz - 0.45, 0.0, 1.0);
      double band = 0.5 + 0.5 * std::sin(dy * 0.11 + 4 * Fbm(x / 40.0, y / 12.0, 41, 3));
      double v = lit * (0.55 + 0.45 * band);
      double rim = d > pr - 2.5 ? 0.25 : 0.0;
      im.at(x, y) = Tone(0.04 + 0.15 * v + 0.1 * rim, 0.06 + 0.35 * v + 0.25 * rim, 0.14 + 0.6 * v + 0.4 * rim);
    }
  // Distant stars that do not move: dim, so the scrolling stars read as nearer.
  for (int k = 0; k < 160; ++k) {
    int x = int(Hash(uint32_t(k), 1, 5) % 640), y = int(Hash(uint32_t(k), 2, 5) % 480);
    double dx = x + 0.5 - pcx, dy = y + 0.5 - pcy;
    if (dx * dx + dy * dy < pr * pr) continue;  // behind the planet
    im.at(x, y) = (k % 5 == 0) ? Cube(3, 3, 4) : Cube(1, 1, 3);
  }
  return im;
}

Image Hangar() {
  Image im(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      // Deck plates of 80 x 60 with bevelled seams, a darker trench down the middle.
      int px = x % 80, py = y % 60;
      double base = 0.10 + 0.05 * Fbm(x / 40.0, y / 40.0, 21, 3);
      if (px < 2 || py < 2)
        base *= 0.45;
      else if (px < 4 || py < 4)
        base *= 1.5;
      if (px > 76 || py > 56) base *= 0.7;
      if ((px == 10 || px == 70) && (py == 10 || py == 50)) base = 0.3;  // rivets
      double trench = std::fabs(x - 319.5) < 110 ? 0.55 : 1.0;
      double v = base * trench;
      im.at(x, y) = Tone(v * 0.55, v * 0.95, v * 0.9);
    }
  // Pipes running down the outer deck, lit from the left.
  for (int px : {24, 36, 596, 608}) {
    for (int y = 0; y < 480; ++y)
      for (int i = 0; i < 8; ++i) {
        double k = 0.35 + 0.5 * std::sin((i + 0.5) / 8 * 3.14159) - (i > 4 ? 0.15 : 0.0);
        if (y % 120 < 6) k *= 1.3;  // couplings
        im.at(px + i, y) = Tone(0.22 * k, 0.3 * k, 0.32 * k);
      }
  }
  // Grates across the trench floor.
  for (int y = 0; y < 480; ++y)
    for (int x = 230; x < 410; ++x)
      if ((y % 96) < 20 && (x % 6 == 0 || y % 96 == 0 || y % 96 == 19)) im.at(x, y) = Tone(0.05, 0.12, 0.12);
  // Guide lights along the trench walls.
  for (int y = 12; y < 480; y += 30) {
    FillRect(im, 206, y, 4, 6, Cube(0, 3, 3));
    FillRect(im, 430, y, 4, 6, Cube(0, 3, 3));
  }
  return im;
}

Rgb Chrome(double v) {
  // Sky blue above the horizon line, deep blue with a light edge below it.
  if (v < 0.52) return Tone(0.55 + 0.45 * v, 0.8 + 0.4 * v, 1.0);
  if (v < 0.58) return kWhite;
  double t = (v - 0.58) / 0.42;
  return Tone(0.1 + 0.2 * t, 0.15 + 0.35 * t, 0.55 + 0.35 * t);
}

Image Logo() {
  Image im(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      double dx = (x - 320) / 320.0, dy = (y - 220) / 240.0;
      double v = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy));
      im.at(x, y) = Tone(0.02 + 0.06 * v, 0.02 + 0.08 * v, 0.05 + 0.22 * v);
    }
  // The emblem: a ring with a four-pointed star.
  for (int y = 80; y < 220; ++y)
    for (int x = 250; x < 390; ++x) {
      double dx = x + 0.5 - 320, dy = y + 0.5 - 150, d = std::sqrt(dx * dx + dy * dy);
      double star = std::fabs(dx) * std::fabs(dy);
      if (d > 52 && d < 62)
        im.at(x, y) = Tone(0.6 - dy / 160, 0.8 - dy / 200, 1.0);
      else if (d < 50 && star < 90 + 0 * d)
        im.at(x, y) = Tone(1.0, 0.9 - d / 120, 0.5 - d / 150);
    }
  LetterStyle st;
  st.scale = 12;
  st.slant = 0.0;
  st.fill = [](double, double v, int, int) { return Chrome(v); };
  st.outline = Cube(0, 0, 2);
  st.outlineWidth = 3;
  st.shadow = Cube(0, 0, 1);
  st.shadowOffset = 5;
  Lettering(im, "Orvindel", 320, 250, st);
  const std::string presents = "presents";
  font::Draw(im, 320 - font::TextWidth(presents, 3) / 2, 360, presents, Cube(3, 4, 5), 3);
  return im;
}

Image Menu() {
  Image im(640, 480, kBlack);  // black is the key: the title scene shows through
  LetterStyle st;
  st.scale = 15;
  st.slant = 0.2;
  st.fill = [](double, double v, int, int) {
    // Sunset chrome: gold above a white horizon, deep orange below it.
    if (v < 0.47) return SpriteTone(1.0, 0.97 - 0.45 * v, 0.55 - 0.9 * v);
    if (v < 0.54) return kWhite;
    double t = (v - 0.54) / 0.46;
    return SpriteTone(0.95, 0.22 + 0.45 * t, 0.04 + 0.2 * t);
  };
  st.outline = Cube(1, 0, 1);
  st.outlineWidth = 3;
  st.shadow = Cube(0, 0, 1);
  st.shadowOffset = 6;
  Lettering(im, "Varnel", 320, 46, st);
  // A line under the title that fades out to both sides.
  for (int x = 90; x < 550; ++x) {
    double t = 1.0 - std::fabs(x - 320) / 230.0;
    for (int y = 176; y < 178; ++y) {
      Rgb c = SpriteTone(0.3 * t, 0.75 * t, 1.0 * t);
      if (!(c == kBlack)) im.at(x, y) = c;
    }
  }
  // A see-through panel behind the entries: every other pixel a dark blue, the
  // rest key, so the scene shows dimmed behind the text; a double frame round it.
  const int px = 216, py = 232, pw = 208, ph = 200;
  for (int y = py; y < py + ph; ++y)
    for (int x = px; x < px + pw; ++x) {
      int e = std::min(std::min(x - px, px + pw - 1 - x), std::min(y - py, py + ph - 1 - y));
      bool corner = (x - px < 12 || px + pw - 1 - x < 12) && (y - py < 12 || py + ph - 1 - y < 12);
      if (e == 0 || (e == 3 && !corner))
        im.at(x, y) = Cube(1, 3, 5);
      else if (e < 3)
        im.at(x, y) = Cube(0, 0, 2);
      else if (corner && e < 6)
        im.at(x, y) = Cube(3, 4, 5);
      else if ((x + y) & 1)
        im.at(x, y) = Cube(0, 0, 1);
    }
  // Every control, in two lines under the panel.
  const std::string hints[2] = {"arrows: move   Z: fire, decide   X: charge (hold X on Start: second ship)",
                                "C: laser   V: pause   Escape while paused: quit"};
  for (int line = 0; line < 2; ++line)
    font::Draw(im, 320 - font::TextWidth(hints[line], 1) / 2, 435 + 10 * line, hints[line], Cube(3, 4, 5), 1);
  const std::string maker = "Orvindel";
  font::Draw(im, 320 - font::TextWidth(maker, 2) / 2, 458, maker, Cube(4, 4, 5), 2);
  return im;
}

}  // namespace

void PaintScenes(Book& book) {
  book["bl.bmp"] = {Space(), true};
  book["stboss.bmp"] = {Hangar(), true};
  book["logo.bmp"] = {Logo(), true};
  book["menu.bmp"] = {Menu()};
}

}  // namespace art
