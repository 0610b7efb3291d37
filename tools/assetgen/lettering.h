// Large titles from the pixel font: each glyph is blown up with its corners cut
// on the diagonal (the glyph grid sampled bilinearly and thresholded), slanted,
// filled with a gradient and wrapped in an outline and a drop shadow.
#pragma once

#include <functional>
#include <string>

#include "canvas.h"

namespace art {

struct LetterStyle {
  int scale = 10;
  double slant = 0.0;  // pixels of shift right per pixel up
  // Fill colour from the position inside the text: u, v in 0..1, and the pixel.
  std::function<Rgb(double u, double v, int x, int y)> fill;
  Rgb outline = Cube(0, 0, 1);
  int outlineWidth = 2;
  Rgb shadow = Cube(0, 0, 1);
  int shadowOffset = 0;  // 0: no shadow
};

// Draws text centred on cx with its top at top.
void Lettering(Image& im, const std::string& text, int cx, int top, const LetterStyle& style);

}  // namespace art
