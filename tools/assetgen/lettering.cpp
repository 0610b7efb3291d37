#include "lettering.h"

#include <algorithm>
#include <cmath>

#include "font.h"

namespace art {

namespace {

struct Segment {
  double ax, ay, bx, by;
};

// The glyph grid of one character as strokes: every ink cell joined to its ink
// neighbours to the right and below, and diagonally where no orthogonal path
// joins them already, so diagonals come out as smooth slopes instead of stairs.
std::vector<Segment> Strokes(char c) {
  auto ink = [c](int i, int j) { return font::Ink(c, i, j); };
  std::vector<Segment> s;
  for (int j = 0; j < font::kH + font::kDescent; ++j)
    for (int i = 0; i < font::kW; ++i) {
      if (!ink(i, j)) continue;
      const double x = i + 0.5, y = j + 0.5;
      s.push_back({x, y, x, y});
      if (ink(i + 1, j)) s.push_back({x, y, x + 1, y});
      if (ink(i, j + 1)) s.push_back({x, y, x, y + 1});
      if (ink(i + 1, j + 1) && !ink(i + 1, j) && !ink(i, j + 1)) s.push_back({x, y, x + 1, y + 1});
      if (ink(i - 1, j + 1) && !ink(i - 1, j) && !ink(i, j + 1)) s.push_back({x, y, x - 1, y + 1});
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

constexpr double kRadius = 0.56;  // stroke half-width in grid cells

// Distance from (u, v), in grid cells, to the nearest of the strokes.
double Nearest(const std::vector<Segment>& strokes, double u, double v) {
  double best = 1e9;
  for (const auto& g : strokes) {
    if (std::fabs(g.ax - u) > 2.5 || std::fabs(g.ay - v) > 2.5) continue;
    best = std::min(best, Distance(g, u, v));
  }
  return best;
}

// A glyph's filled span in each pixel row at a scale (before the slant), and where it is placed.
struct Placed {
  std::vector<Segment> strokes;
  std::vector<int> left, right;  // per pixel row; left > right where the row is empty
  int pen = 0;                   // pixels from the text's origin
};

Placed Measure(char c, int scale) {
  Placed p;
  p.strokes = Strokes(c);
  const int rows = (font::kH + font::kDescent) * scale;
  p.left.assign(size_t(rows), 1 << 20);
  p.right.assign(size_t(rows), -(1 << 20));
  for (int y = 0; y < rows; ++y)
    for (int x = -scale; x < (font::kW + 1) * scale; ++x)
      if (Nearest(p.strokes, (x + 0.5) / scale, (y + 0.5) / scale) <= kRadius) {
        p.left[size_t(y)] = std::min(p.left[size_t(y)], x);
        p.right[size_t(y)] = std::max(p.right[size_t(y)], x);
      }
  return p;
}

// Optical spacing: each glyph goes as close to the one before as leaves gap blank
// pixels in the row where they come nearest, so a narrow "l" or a "V" that leans
// away stand as far from their neighbours as any other pair.
std::vector<Placed> Layout(const std::string& text, int scale, int gap) {
  std::vector<Placed> glyphs;
  for (char c : text) {
    Placed p = Measure(c, scale);
    if (!glyphs.empty()) {
      const Placed& a = glyphs.back();
      int pen = -(1 << 20), aRight = -(1 << 20), bLeft = 1 << 20;
      for (size_t y = 0; y < p.left.size(); ++y) {
        aRight = std::max(aRight, a.right[y]);
        bLeft = std::min(bLeft, p.left[y]);
        if (a.left[y] <= a.right[y] && p.left[y] <= p.right[y])
          pen = std::max(pen, a.pen + a.right[y] + 1 + gap - p.left[y]);
      }
      // Glyphs without a row in common (a space, a dash beside a dot) go by their outer edges.
      p.pen = pen > -(1 << 20) ? pen : a.pen + aRight + 1 + gap - std::min(bLeft, aRight + 1);
    }
    glyphs.push_back(std::move(p));
  }
  return glyphs;
}

}  // namespace

void Lettering(Image& im, const std::string& text, int cx, int top, const LetterStyle& st) {
  const auto glyphs = Layout(text, st.scale, std::max(2, int(st.scale * 0.4 + 0.5)));
  int first = 1 << 20, last = -(1 << 20);
  for (const Placed& g : glyphs)
    for (size_t y = 0; y < g.left.size(); ++y)
      if (g.left[y] <= g.right[y])
        first = std::min(first, g.pen + g.left[y]), last = std::max(last, g.pen + g.right[y]);
  if (first > last) return;
  const int width = last - first + 1, height = font::kH * st.scale;
  const int rows = (font::kH + font::kDescent) * st.scale;
  const int left = cx - width / 2 - first;
  const double outline = double(st.outlineWidth) / st.scale;
  const int margin = st.outlineWidth + st.shadowOffset + int(std::fabs(st.slant) * rows) + st.scale;
  // Distance from a screen pixel to the nearest stroke of any glyph, in grid cells.
  auto dist = [&](double x, double y) {
    const double yy = y - top;
    const double xs = x - left - st.slant * (height - yy), v = yy / st.scale;
    double best = 1e9;
    for (const Placed& g : glyphs) {
      const double u = (xs - g.pen) / st.scale;
      if (u < -3 || u > font::kW + 3) continue;
      best = std::min(best, Nearest(g.strokes, u, v));
    }
    return best;
  };
  for (int y = top - margin; y < top + rows + margin; ++y)
    for (int x = left + first - margin; x < left + last + 1 + margin; ++x) {
      if (!im.inside(x, y)) continue;
      double d = dist(x + 0.5, y + 0.5);
      if (d <= kRadius) {
        double u = double(x - left - first) / width, v = double(y - top) / height;
        im.set(x, y, st.fill(u, v, x, y));
      } else if (d <= kRadius + outline) {
        im.set(x, y, st.outline);
      } else if (st.shadowOffset > 0 &&
                 dist(x + 0.5 - st.shadowOffset, y + 0.5 - st.shadowOffset) <= kRadius + outline) {
        im.set(x, y, st.shadow);
      }
    }
}

}  // namespace art
