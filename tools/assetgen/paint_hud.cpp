// The head-up display's pictures: the glyph strip and the four gauge bars.
#include "book.h"
#include "font.h"

namespace art {

namespace {

// The strip's 23 cells of 5 x 9: the digits 1..9 and 0, then the letters of
// "FPS:", "SCORE" and "LIFE" (the colon of cell 13 serves all three labels).
// Each label has its own colour, so the HUD reads at a glance, and so no two
// cells are alike even where a letter repeats.
struct Cell {
  char ch;
  Rgb colour;
};
constexpr Rgb kDigit = kWhite, kRate = Cube(2, 5, 5), kScore = Cube(5, 5, 1), kLives = Cube(5, 3, 4);
const Cell kCells[23] = {
    {'1', kDigit}, {'2', kDigit}, {'3', kDigit}, {'4', kDigit}, {'5', kDigit}, {'6', kDigit},
    {'7', kDigit}, {'8', kDigit}, {'9', kDigit}, {'0', kDigit}, {'F', kRate},  {'P', kRate},
    {'S', kRate},  {':', kDigit}, {'S', kScore}, {'C', kScore}, {'O', kScore}, {'R', kScore},
    {'E', kScore}, {'L', kLives}, {'I', kLives}, {'F', kLives}, {'E', kLives},
};

Image GlyphStrip() {
  Image im(116, 9, kBlack);
  for (int k = 0; k < 23; ++k)
    for (int y = 0; y < font::kH; ++y)
      for (int x = 0; x < font::kW; ++x) {
        if (!font::Ink(kCells[k].ch, x, y)) continue;
        im.at(5 * k + x, 1 + y) = kCells[k].colour;
        // A shadow below each stroke keeps the glyphs legible over bright things.
        if (!font::Ink(kCells[k].ch, x, y + 1)) im.at(5 * k + x, 2 + y) = Cube(0, 0, 2);
      }
  return im;
}

// A gauge bar: rows top..bottom filled with a left-to-right gradient from one
// colour to another, lit on its upper rows; the rest (row 0 with the key) clear.
// Ticks every tick pixels help read the boss's strength.
Image Gauge(int w, int top, int bottom, Rgb from, Rgb to, int tick) {
  Image im(w, 10, kBlack);
  for (int y = top; y <= bottom; ++y)
    for (int x = 0; x < w; ++x) {
      double t = double(x) / (w - 1);
      double shade = y == top ? 1.25 : (y == bottom ? 0.7 : 1.0);
      double r = (from.r + (to.r - from.r) * t) / 255.0 * shade;
      double g = (from.g + (to.g - from.g) * t) / 255.0 * shade;
      double b = (from.b + (to.b - from.b) * t) / 255.0 * shade;
      Rgb c = SpriteTone(r, g, b);
      if (tick > 0 && x % tick == tick - 1) c = Scale(c, 0.6);
      im.at(x, y) = c == kBlack ? Cube(0, 0, 1) : c;  // never the key
    }
  return im;
}

}  // namespace

void PaintHud(Book& book) {
  book["fpsv.bmp"] = {GlyphStrip()};
  book["gage1.bmp"] = {Gauge(240, 1, 6, Cube(4, 0, 0), Cube(5, 5, 1), 0)};
  book["gage2.bmp"] = {Gauge(240, 1, 6, Cube(0, 1, 4), Cube(1, 5, 5), 0)};
  book["gage3.bmp"] = {Gauge(240, 1, 6, Cube(3, 4, 5), Cube(5, 5, 5), 0)};
  book["gage4.bmp"] = {Gauge(400, 1, 8, Cube(3, 0, 3), Cube(5, 1, 1), 40)};
}

}  // namespace art
