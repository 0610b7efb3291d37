#include "lettering.h"

#include <algorithm>
#include <cmath>

#include "font.h"

namespace art {

namespace {

struct Segment {
  double ax, ay, bx, by;
};

bool InkAt(const std::string& text, int col, int row) {
  if (col < 0 || row < 0 || row >= font::kH) return false;
  size_t k = size_t(col / (font::kW + 1));
  int gx = col % (font::kW + 1);
  return k < text.size() && gx < font::kW && font::Ink(text[k], gx, row);
}

// The glyph grid as strokes: every ink cell joined to its ink neighbours to the
// right and below, and diagonally where no orthogonal path joins them already,
// so diagonals come out as smooth slopes instead of stairs.
std::vector<Segment> Strokes(const std::string& text) {
  std::vector<Segment> s;
  const int cols = int(text.size()) * (font::kW + 1);
  for (int j = 0; j < font::kH; ++j)
    for (int i = 0; i < cols; ++i) {
      if (!InkAt(text, i, j)) continue;
      const double x = i + 0.5, y = j + 0.5;
      s.push_back({x, y, x, y});
      if (InkAt(text, i + 1, j)) s.push_back({x, y, x + 1, y});
      if (InkAt(text, i, j + 1)) s.push_back({x, y, x, y + 1});
      if (InkAt(text, i + 1, j + 1) && !InkAt(text, i + 1, j) && !InkAt(text, i, j + 1))
        s.push_back({x, y, x + 1, y + 1});
      if (InkAt(text, i - 1, j + 1) && !InkAt(text, i - 1, j) && !InkAt(text, i, j + 1))
        s.push_back({x, y, x - 1, y + 1});
    }
  return s;
}

double Distance(const Segment& g, double px, double py) {
  double dx = g.bx - g.ax, dy = g.by - g.ay;
  double len = dx * dx + dy * dy;
  double t = len > 0 ? std::clamp(((px - g.ax) * dx + (py - g.ay) * dy) / len, 0.0, 1.0) : 0.0;
  double ex = g.ax + t * dx - px, ey = g.ay + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

void Lettering(Image& im, const std::string& text, int cx, int top, const LetterStyle& st) {
  const int cols = int(text.size()) * (font::kW + 1) - 1;
  const int width = cols * st.scale, height = font::kH * st.scale;
  const int left = cx - width / 2;
  const auto strokes = Strokes(text);
  const double radius = 0.56;  // stroke half-width in grid cells
  const double outline = double(st.outlineWidth) / st.scale;
  const int margin = st.outlineWidth + st.shadowOffset + int(std::fabs(st.slant) * height) + st.scale;
  // Distance from a screen pixel to the nearest stroke, in grid cells.
  auto dist = [&](double x, double y) {
    double yy = y - top;
    double u = (x - left - st.slant * (height - yy)) / st.scale, v = yy / st.scale;
    double best = 1e9;
    for (const auto& g : strokes) {
      if (std::fabs(g.ax - u) > 2.5 || std::fabs(g.ay - v) > 2.5) continue;
      best = std::min(best, Distance(g, u, v));
    }
    return best;
  };
  for (int y = top - margin; y < top + height + margin; ++y)
    for (int x = left - margin; x < left + width + margin; ++x) {
      if (!im.inside(x, y)) continue;
      double d = dist(x + 0.5, y + 0.5);
      if (d <= radius) {
        double u = double(x - left) / width, v = double(y - top) / height;
        im.set(x, y, st.fill(u, v, x, y));
      } else if (d <= radius + outline) {
        im.set(x, y, st.outline);
      } else if (st.shadowOffset > 0 &&
                 dist(x + 0.5 - st.shadowOffset, y + 0.5 - st.shadowOffset) <= radius + outline) {
        im.set(x, y, st.shadow);
      }
    }
}

}  // namespace art
