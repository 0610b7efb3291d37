#include "palette_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace palettefit {

namespace {

using art::Rgb;

// Colours the game draws text, gauges' frames and lines in (0xBBGGRR white, red,
// blue, yellow): exact entries, so text at 8 bits is drawn in its own colour.
constexpr Rgb kFixed[] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}, {255, 255, 0}};
constexpr int kFixedCount = int(std::size(kFixed));

struct Weighted {
  Rgb c;
  double w;
};

int Channel(const Rgb& c, int k) { return k == 0 ? c.r : (k == 1 ? c.g : c.b); }

long Dist2(const Rgb& a, const Rgb& b) {
  const long dr = long(a.r) - b.r, dg = long(a.g) - b.g, db = long(a.b) - b.b;
  return dr * dr + dg * dg + db * db;
}

// A box of the median cut: a run of the colour list.
struct Box {
  size_t from, to;
  double error;  // weighted squared distance to the box's mean
  int axis;      // the channel of widest weighted spread
  int range;     // the widest channel's span, however little it weighs
};

Box Measure(const std::vector<Weighted>& cs, size_t from, size_t to) {
  double w = 0, m[3] = {0, 0, 0};
  for (size_t i = from; i < to; ++i) {
    w += cs[i].w;
    for (int k = 0; k < 3; ++k) m[k] += cs[i].w * Channel(cs[i].c, k);
  }
  double var[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) m[k] /= w;
  for (size_t i = from; i < to; ++i)
    for (int k = 0; k < 3; ++k) {
      const double d = Channel(cs[i].c, k) - m[k];
      var[k] += cs[i].w * d * d;
    }
  const int axis = int(std::max_element(var, var + 3) - var);
  int range = 0;
  for (int k = 0; k < 3; ++k) {
    int lo = 255, hi = 0;
    for (size_t i = from; i < to; ++i) lo = std::min(lo, Channel(cs[i].c, k)), hi = std::max(hi, Channel(cs[i].c, k));
    range = std::max(range, hi - lo);
  }
  return Box{from, to, to - from > 1 ? var[0] + var[1] + var[2] : 0.0, axis, to - from > 1 ? range : 0};
}

Rgb Mean(const std::vector<Weighted>& cs, const std::vector<size_t>& members) {
  double w = 0, m[3] = {0, 0, 0};
  for (size_t i : members) {
    w += cs[i].w;
    for (int k = 0; k < 3; ++k) m[k] += cs[i].w * Channel(cs[i].c, k);
  }
  auto ch = [w](double v) { return uint8_t(std::clamp(std::lround(v / w), 0L, 255L)); };
  return Rgb{ch(m[0]), ch(m[1]), ch(m[2])};
}

size_t NearestOf(const std::vector<Rgb>& entries, const Rgb& c) {
  size_t best = 0;
  long bestD = Dist2(entries[0], c);
  for (size_t j = 1; j < entries.size() && bestD > 0; ++j)
    if (const long d = Dist2(entries[j], c); d < bestD) bestD = d, best = j;
  return best;
}

}  // namespace

std::array<Rgb, 256> Fit(const std::vector<Source>& sources) {
  // Every shown colour, each pixel weighted by one over the fourth root of its
  // picture's size: the big backdrops' gradients get many entries, yet a sprite's
  // few colours are not lost among them.
  std::map<std::tuple<int, int, int>, double> weight;
  for (const Source& s : sources) {
    const double w = std::pow(double(s.image->px.size()), -0.25);
    for (const Rgb& c : s.image->px)
      if (!(s.keyed && c == s.key)) weight[{c.r, c.g, c.b}] += w;
  }
  std::vector<Weighted> cs;
  for (const auto& [k, w] : weight) {
    const Rgb c{uint8_t(std::get<0>(k)), uint8_t(std::get<1>(k)), uint8_t(std::get<2>(k))};
    if (std::find(std::begin(kFixed), std::end(kFixed), c) == std::end(kFixed)) cs.push_back({c, w});
  }

  // Median cut: split a box at the weighted median of its widest channel, taking in
  // turn the box of the largest weighted error (where the pictures' colours lie
  // thickest) and the box of the widest span (so a rare colour keeps an entry near it).
  // Most entries follow the weight; the last few go, one by one, to the colour then
  // farthest from any entry, so no colour of a picture shows far off at 8 bits.
  constexpr size_t kFarthest = 40;
  const size_t free = 256 - kFixedCount - kFarthest;
  std::vector<Box> boxes;
  if (!cs.empty()) boxes.push_back(Measure(cs, 0, cs.size()));
  while (boxes.size() < free) {
    const bool bySpan = boxes.size() % 2 == 0;
    auto worst = std::max_element(boxes.begin(), boxes.end(), [bySpan](const Box& a, const Box& b) {
      return bySpan ? a.range < b.range : a.error < b.error;
    });
    if (worst == boxes.end() || worst->error <= 0) break;
    const Box b = *worst;
    std::stable_sort(cs.begin() + long(b.from), cs.begin() + long(b.to),
                     [&](const Weighted& x, const Weighted& y) { return Channel(x.c, b.axis) < Channel(y.c, b.axis); });
    double total = 0, run = 0;
    for (size_t i = b.from; i < b.to; ++i) total += cs[i].w;
    size_t cut = b.from + 1;
    for (size_t i = b.from; i + 1 < b.to; ++i) {
      run += cs[i].w;
      cut = i + 1;
      if (run >= total / 2) break;
    }
    *worst = Measure(cs, b.from, cut);
    boxes.push_back(Measure(cs, cut, b.to));
  }
  std::vector<Rgb> entries(std::begin(kFixed), std::end(kFixed));
  for (const Box& b : boxes) {
    std::vector<size_t> members;
    for (size_t i = b.from; i < b.to; ++i) members.push_back(i);
    entries.push_back(Mean(cs, members));
  }

  // A few rounds of moving each free entry to the mean of the colours nearest it.
  for (int round = 0; round < 6; ++round) {
    std::vector<std::vector<size_t>> members(entries.size());
    for (size_t i = 0; i < cs.size(); ++i) members[NearestOf(entries, cs[i].c)].push_back(i);
    for (size_t j = kFixedCount; j < entries.size(); ++j)
      if (!members[j].empty()) entries[j] = Mean(cs, members[j]);
  }

  std::vector<long> gap(cs.size());
  for (size_t i = 0; i < cs.size(); ++i) gap[i] = Dist2(entries[NearestOf(entries, cs[i].c)], cs[i].c);
  while (entries.size() < 256 && !cs.empty()) {
    const size_t far = size_t(std::max_element(gap.begin(), gap.end()) - gap.begin());
    if (gap[far] == 0) break;
    const Rgb added = cs[far].c;
    entries.push_back(added);
    for (size_t i = 0; i < cs.size(); ++i) gap[i] = std::min(gap[i], Dist2(added, cs[i].c));
  }

  // Fixed entries first, then the fitted ones from dark to light; unused places stay black.
  std::sort(entries.begin() + kFixedCount, entries.end(), [](const Rgb& a, const Rgb& b) {
    const int la = 299 * a.r + 587 * a.g + 114 * a.b, lb = 299 * b.r + 587 * b.g + 114 * b.b;
    return std::tie(la, a.r, a.g, a.b) < std::tie(lb, b.r, b.g, b.b);
  });
  std::array<Rgb, 256> palette{};
  std::copy(entries.begin(), entries.end(), palette.begin());
  return palette;
}

std::string TableText(const std::array<Rgb, 256>& palette) {
  std::string text =
      "// The 256 colours of the 8-bit display, written by tools/assetgen (--palette) from\n"
      "// the colours the game's pictures use; do not edit by hand.\n";
  for (size_t i = 0; i < palette.size(); ++i) {
    char row[32];
    std::snprintf(row, sizeof row, "    {%d, %d, %d}%s\n", palette[i].r, palette[i].g, palette[i].b,
                  i + 1 < palette.size() ? "," : "");
    text += row;
  }
  return text;
}

}  // namespace palettefit
