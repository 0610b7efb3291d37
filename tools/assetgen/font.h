// The tool's own 5 x 7 pixel font, so text in pictures is the same on every
// machine and needs no system font.
#pragma once

#include <string>

#include "canvas.h"

namespace font {

constexpr int kW = 5, kH = 7;

// True where glyph c has ink at (x, y); unknown characters are blank.
bool Ink(char c, int x, int y);
// Width of a text at a scale: 6 pixels a character (one of space) times scale.
int TextWidth(const std::string& s, int scale);
// Draws s with its top-left at (x, y), each font pixel a scale x scale block.
void Draw(art::Image& im, int x, int y, const std::string& s, art::Rgb c, int scale = 1);

}  // namespace font
