// Pictures as plain RGB grids, the palette-friendly colours the art is made of,
// and the drawing primitives every painter uses.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/pixels/palette.h"  // only for the colour type

namespace art {

using pal::Rgb;

struct Image {
  int w = 0, h = 0;
  std::vector<Rgb> px;
  Image() = default;
  Image(int width, int height, Rgb fill = {}) : w(width), h(height), px(size_t(width) * height, fill) {}
  Rgb& at(int x, int y) { return px[size_t(y) * w + x]; }
  const Rgb& at(int x, int y) const { return px[size_t(y) * w + x]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  void set(int x, int y, Rgb c) {
    if (inside(x, y)) at(x, y) = c;
  }
};

// A colour by levels 0..5 of each channel (steps of 51): the art's flat colours.
constexpr Rgb Cube(int r, int g, int b) { return Rgb{uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)}; }
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// c mixed toward d by t (0..1).
Rgb Mix(Rgb c, Rgb d, double t);
Rgb Scale(Rgb c, double k);
// A colour with channels 0..1, rounded to 8 bits a channel: gradients are painted
// smooth, and the 8-bit palette is fitted to the colours painted.
Rgb Tone(double r, double g, double b);
// The same for a sprite keyed by black: a colour too dark to tell from black comes
// out black, so the sprite fades into its key instead of into near-black specks.
Rgb SpriteTone(double r, double g, double b);
double Bayer(int x, int y);  // 0 .. 15/16, an ordered pattern for dissolving shapes

// Primitives on an Image (pixel centres decide coverage: crisp edges).
void FillRect(Image& im, int x, int y, int w, int h, Rgb c);
void FillEllipse(Image& im, double cx, double cy, double rx, double ry, Rgb c);
void FillPolygon(Image& im, const std::vector<std::pair<double, double>>& pts, Rgb c);
void Line(Image& im, int x0, int y0, int x1, int y1, Rgb c);
void Blit(Image& dst, const Image& src, int x, int y);
// Copies src onto dst, skipping pixels equal to key.
void BlitKeyed(Image& dst, const Image& src, int x, int y, Rgb key);
Image Scaled(const Image& src, int k);

// A sprite is drawn as numbered parts; Render shades each part with a light from
// the top left (light rim above and left, dark rim below and right) and wraps the
// whole silhouette in a dark outline.
struct Ramp {
  Rgb dark, mid, light;
};
class PartCanvas {
 public:
  PartCanvas(int w, int h) : w_(w), h_(h), part_(size_t(w) * h, 0) {}
  int w() const { return w_; }
  int h() const { return h_; }
  int& at(int x, int y) { return part_[size_t(y) * w_ + x]; }
  int get(int x, int y) const { return (x < 0 || y < 0 || x >= w_ || y >= h_) ? 0 : part_[size_t(y) * w_ + x]; }
  void Set(int x, int y, int p) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) at(x, y) = p;
  }
  // Shapes in pixel coordinates; mirror also draws the reflection about the
  // vertical centre line, for symmetric craft.
  void Ellipse(double cx, double cy, double rx, double ry, int p, bool mirror = false);
  void Polygon(std::vector<std::pair<double, double>> pts, int p, bool mirror = false);
  void Rect(double x, double y, double w, double h, int p, bool mirror = false);
  // Pixel art rows: each character names a part ('.' leaves the pixel alone), drawn
  // at (x, y); mirror reflects the rows about the canvas centre too.
  void Rows(int x, int y, const std::vector<std::string>& rows, const std::string& parts, bool mirror = false);
  // Renders with ramps[p] for part p (index 0 unused); flat parts are not shaded.
  Image Render(const std::vector<Ramp>& ramps, Rgb outline, Rgb background, const std::vector<bool>& flat = {}) const;

 private:
  int w_, h_;
  std::vector<int> part_;
};

// A ramp built around a cube colour: darker and lighter neighbours.
Ramp MakeRamp(Rgb mid);
// The hit-flash version: the same ramp washed toward white.
Ramp Flash(const Ramp& r);

}  // namespace art
