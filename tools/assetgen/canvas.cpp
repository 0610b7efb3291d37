/*
 * Does the colour arithmetic and rasterising behind the generated pictures. Image primitives write
 * colours straight into a pixel grid, while PartCanvas first collects part numbers, with 0 meaning
 * empty, and turns them into colours only in Render. Later shapes overwrite earlier ones in both,
 * so drawing order decides what is on top. Ellipses and polygons test pixel centres, at x + 0.5
 * and y + 0.5, and the polygon test is shared by both kinds of canvas.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace art {

Rgb Mix(Rgb c, Rgb d, double t) {
  // Adding 0.5 before the cut to int rounds to nearest: black mixed toward white by 0.45 gives
  // 115.25, hence 115. The clamp keeps a t outside 0..1 from wrapping around in the byte.
  auto ch = [t](int a, int b) { return uint8_t(std::clamp(int(a + (b - a) * t + 0.5), 0, 255)); };
  return Rgb{ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b)};
}

Rgb Scale(Rgb c, double k) {
  auto ch = [k](int a) { return uint8_t(std::clamp(int(a * k + 0.5), 0, 255)); };
  return Rgb{ch(c.r), ch(c.g), ch(c.b)};
}

double Bayer(int x, int y) {
  static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The masks repeat the 4 by 4 table in both directions.
  return m[y & 3][x & 3] / 16.0;
}

Rgb Tone(double r, double g, double b) {
  auto ch = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return Rgb{ch(r), ch(g), ch(b)};
}

Rgb SpriteTone(double r, double g, double b) {
  const Rgb c = Tone(r, g, b);
  constexpr int kDarkest = 12;  // a colour with every channel below this reads as black
  // A grey of 0.04 becomes 10 and turns black; 0.05 becomes 13 and is kept.
  return std::max({c.r, c.g, c.b}) < kDarkest ? kBlack : c;
}

void FillRect(Image& im, int x, int y, int w, int h, Rgb c) {
  // The loop bounds are clipped to the image because at() does no checking of its own.
  for (int j = std::max(0, y); j < std::min(im.h, y + h); ++j)
    for (int i = std::max(0, x); i < std::min(im.w, x + w); ++i) im.at(i, j) = c;
}

void FillEllipse(Image& im, double cx, double cy, double rx, double ry, Rgb c) {
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) {
      double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) im.at(x, y) = c;
    }
}

// Even-odd rule: each edge crossed to the right of the point flips the answer, so doubly covered
// areas count as outside. j trails i by one vertex and starts at the last, which closes the
// outline.
static bool InPolygon(const std::vector<std::pair<double, double>>& p, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    // An edge counts only if its ends lie on different sides of y. This skips horizontal edges,
    // which would divide by zero below, and counts a vertex shared by two edges consistently.
    if ((p[i].second > y) != (p[j].second > y) &&
        x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) + p[i].first)
      in = !in;
  }
  return in;
}

void FillPolygon(Image& im, const std::vector<std::pair<double, double>>& pts, Rgb c) {
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x)
      if (InPolygon(pts, x + 0.5, y + 0.5)) im.at(x, y) = c;
}

// Bresenham's line with both ends drawn; dy is held negative so one error term serves all
// directions. From (0,0) to (3,1) it sets (0,0), (1,0), (2,1), (3,1). Points off the image are
// dropped by set().
void Line(Image& im, int x0, int y0, int x1, int y1, Rgb c) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
  for (;;) {
    im.set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void Blit(Image& dst, const Image& src, int x, int y) {
  for (int j = 0; j < src.h; ++j)
    for (int i = 0; i < src.w; ++i) dst.set(x + i, y + j, src.at(i, j));
}

void BlitKeyed(Image& dst, const Image& src, int x, int y, Rgb key) {
  for (int j = 0; j < src.h; ++j)
    for (int i = 0; i < src.w; ++i)
      if (!(src.at(i, j) == key)) dst.set(x + i, y + j, src.at(i, j));
}

Image Scaled(const Image& src, int k) {
  Image out(src.w * k, src.h * k);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) out.at(x, y) = src.at(x / k, y / k);
  return out;
}

void PartCanvas::Ellipse(double cx, double cy, double rx, double ry, int p, bool mirror) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) at(x, y) = p;
    }
  // Centres are continuous coordinates, so the reflection is w_ - cx; Rows mirrors whole pixel
  // columns and needs w_ - 1 instead. On a canvas 32 wide, centre 10 goes to 22 but column 10 goes
  // to 21.
  if (mirror) Ellipse(w_ - cx, cy, rx, ry, p, false);
}

void PartCanvas::Polygon(std::vector<std::pair<double, double>> pts, int p, bool mirror) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      if (InPolygon(pts, x + 0.5, y + 0.5)) at(x, y) = p;
  if (mirror) {
    for (auto& q : pts) q.first = w_ - q.first;
    Polygon(pts, p, false);
  }
}

void PartCanvas::Rect(double x, double y, double w, double h, int p, bool mirror) {
  Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, p, mirror);
}

void PartCanvas::Rows(int x, int y, const std::vector<std::string>& rows, const std::string& parts, bool mirror) {
  for (size_t j = 0; j < rows.size(); ++j)
    for (size_t i = 0; i < rows[j].size(); ++i) {
      auto k = parts.find(rows[j][i]);
      if (rows[j][i] == '.' || k == std::string::npos) continue;
      // The part number is the character's position in parts plus one, as 0 means empty: with
      // parts "ab", b draws part 2.
      Set(x + int(i), y + int(j), int(k) + 1);
      if (mirror) Set(w_ - 1 - (x + int(i)), y + int(j), int(k) + 1);
    }
}

Image PartCanvas::Render(const std::vector<Ramp>& ramps, Rgb outline, Rgb background,
                         const std::vector<bool>& flat) const {
  Image im(w_, h_, background);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      int p = get(x, y);
      if (p == 0) {
        // The outline takes empty pixels beside a part, so it widens the silhouette by one pixel.
        // A part touching the canvas border has no room for it there.
        bool edge = get(x - 1, y) || get(x + 1, y) || get(x, y - 1) || get(x, y + 1);
        if (edge) im.at(x, y) = outline;
        continue;
      }
      const Ramp& r = ramps[size_t(p)];
      if (size_t(p) < flat.size() && flat[size_t(p)]) {
        im.at(x, y) = r.mid;
        continue;
      }
      bool lit = get(x, y - 1) != p || get(x - 1, y) != p;
      bool shade = get(x, y + 1) != p || get(x + 1, y) != p;
      // Any change of part counts as an edge, so inner seams are shaded too. A pixel with both
      // kinds of edge, as in a line one pixel thick, gets the middle tone.
      im.at(x, y) = lit && !shade ? r.light : (shade && !lit ? r.dark : r.mid);
    }
  return im;
}

// A channel of 100 gives 60 for dark and 170 for light.
Ramp MakeRamp(Rgb mid) { return Ramp{Scale(mid, 0.6), mid, Mix(mid, kWhite, 0.45)}; }

Ramp Flash(const Ramp& r) { return Ramp{Mix(r.dark, kWhite, 0.55), Mix(r.mid, kWhite, 0.65), kWhite}; }

}  // namespace art
