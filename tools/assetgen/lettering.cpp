#include "lettering.h"

#include <cmath>

#include "font.h"

namespace art {

namespace {

// Ink of the whole text's glyph grid (6 columns a character).
double InkAt(const std::string& text, int col, int row) {
  if (col < 0 || row < 0 || row >= font::kH) return 0;
  size_t k = size_t(col / (font::kW + 1));
  int gx = col % (font::kW + 1);
  if (k >= text.size() || gx >= font::kW) return 0;
  return font::Ink(text[k], gx, row) ? 1 : 0;
}

double Field(const std::string& text, double u, double v) {
  u -= 0.5;
  v -= 0.5;
  int i = int(std::floor(u)), j = int(std::floor(v));
  double fu = u - i, fv = v - j;
  double a = InkAt(text, i, j) + (InkAt(text, i + 1, j) - InkAt(text, i, j)) * fu;
  double b = InkAt(text, i, j + 1) + (InkAt(text, i + 1, j + 1) - InkAt(text, i, j + 1)) * fu;
  return a + (b - a) * fv;
}

}  // namespace

void Lettering(Image& im, const std::string& text, int cx, int top, const LetterStyle& st) {
  const int cols = int(text.size()) * (font::kW + 1) - 1;
  const int width = cols * st.scale, height = font::kH * st.scale;
  const int left = cx - width / 2;
  const int margin = st.outlineWidth + st.shadowOffset + int(std::fabs(st.slant) * height) + 2;
  auto inside = [&](int x, int y) {
    double yy = y + 0.5 - top;
    double u = (x + 0.5 - left - st.slant * (height - yy)) / st.scale;
    return Field(text, u, yy / st.scale) >= 0.45;
  };
  // Pass 1: mask of the letters.
  const int x0 = left - margin, y0 = top - margin, w = width + 2 * margin, h = height + 2 * margin;
  std::vector<char> mask(size_t(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) mask[size_t(y) * w + x] = inside(x0 + x, y0 + y);
  auto m = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && mask[size_t(y) * w + x]; };
  auto near = [&](int x, int y, int r) {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (dx * dx + dy * dy <= r * r + r && m(x + dx, y + dy)) return true;
    return false;
  };
  // Pass 2: shadow, then outline, then fill.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int px = x0 + x, py = y0 + y;
      if (m(x, y)) {
        double u = double(px - left) / width, v = double(py - top) / height;
        im.set(px, py, st.fill(u, v, px, py));
      } else if (near(x, y, st.outlineWidth)) {
        im.set(px, py, st.outline);
      } else if (st.shadowOffset > 0 && near(x - st.shadowOffset, y - st.shadowOffset, st.outlineWidth)) {
        im.set(px, py, st.shadow);
      }
    }
}

}  // namespace art
