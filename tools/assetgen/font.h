// The tool's own 5 x 7 pixel font, so text in pictures is the same on every
// machine and needs no system font.
#pragma once

#include <string>

#include "canvas.h"

namespace font {

// Glyphs are kW wide and kH high above the base line, with kDescent rows below it
// for the tails of g, j, p, q, y and the comma.
constexpr int kW = 5, kH = 7, kDescent = 2;
// A space (or a character without a glyph) advances this many columns.
constexpr int kSpace = 3;

// True where glyph c has ink at (x, y), y from 0 to kH + kDescent - 1; unknown characters are blank.
bool Ink(char c, int x, int y);
// The first and last column of a glyph that hold ink.
struct Extent {
  int first, last;
};
Extent InkColumns(char c);
// Text is set proportionally: each glyph as wide as its ink, one blank column
// between glyphs. The width of a text at a scale.
int TextWidth(const std::string& s, int scale);
// Draws s with its top-left at (x, y), each font pixel a scale x scale block.
void Draw(art::Image& im, int x, int y, const std::string& s, art::Rgb c, int scale = 1);

}  // namespace font
