/*
 * Lays out labelled previews of the pictures on one sheet, and composes the icon from a ship
 * picture. Sheet makes all previews first, sorts them by height, assigns positions, and only then
 * allocates the canvas, since its height is known once the last row is placed.
 */
#include "contact.h"

#include <algorithm>
#include <cmath>

#include "font.h"

namespace contact {

using art::Image;
using art::Rgb;

namespace {

constexpr int kSheetWidth = 2640, kPad = 16, kLabel = 20;

// Twice the size; background pixels (equal to the corner key) as a checkerboard.
Image Preview(const art::Picture& p, bool bottomRightKey) {
  const Image& im = p.image;
  Image out = art::Scaled(im, 2);
  if (p.opaque) return out;
  const Rgb key = bottomRightKey ? im.at(im.w - 1, im.h - 1) : im.at(0, 0);
  if (im.w * im.h == 1) return out;  // a one-pixel star is re-keyed to 0: show it
  // Tests the source pixel, not the enlarged one, so the squares painted here cannot be mistaken
  // for the key. Squares are 8 output pixels wide.
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x)
      if (im.at(x / 2, y / 2) == key) out.at(x, y) = ((x / 8 + y / 8) & 1) ? art::Cube(2, 2, 2) : art::Cube(1, 1, 1);
  return out;
}

}  // namespace

Image Sheet(const std::vector<Entry>& pictures) {
  // Shelf packing by height: small pictures fill the first rows, big ones follow.
  std::vector<std::pair<std::string, Image>> items;
  for (const Entry& e : pictures) {
    const Image& im = e.picture->image;
    std::string label = e.file + " " + std::to_string(im.w) + "x" + std::to_string(im.h) + " " +
                        (e.picture->opaque ? "opaque" : (e.bottomRightKey ? "BR" : "TL"));
    items.push_back({label, Preview(*e.picture, e.bottomRightKey)});
  }
  // Stable, so pictures of equal height stay in the order given.
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.second.h < b.second.h; });
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  int x = kPad, y = kPad, rowH = 0;
  for (const auto& [name, im] : items) {
    // A label may be wider than its picture; the larger width is reserved so neighbours do not
    // overlap.
    int w = std::max(im.w, font::TextWidth(name, 2));
    if (x + w + kPad > kSheetWidth) {
      x = kPad;
      y += rowH + kLabel + kPad;
      rowH = 0;
    }
    places.push_back({x, y});
    x += w + kPad;
    rowH = std::max(rowH, im.h);
  }
  Image sheet(kSheetWidth, y + rowH + kLabel + kPad, art::Cube(0, 0, 1));
  for (size_t i = 0; i < items.size(); ++i) {
    font::Draw(sheet, places[i].x, places[i].y, items[i].first, art::kWhite, 2);
    art::Blit(sheet, items[i].second, places[i].x, places[i].y + kLabel);
  }
  return sheet;
}

Image Icon(const Image& ship) {
  Image im(64, 64, art::kBlack);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      double dx = x + 0.5 - 32, dy = y + 0.5 - 32, d = std::sqrt(dx * dx + dy * dy);
      // A disc of radius 31 with a light rim from 28 outward; inside it the blue falls from 0.3 at
      // the centre to 0.16 at the rim.
      if (d < 31) im.at(x, y) = d > 28 ? art::Cube(1, 3, 5) : art::Tone(0.05, 0.08, 0.3 - d / 200);
    }
  // The ship's top left pixel serves as its key, and the ship sits two pixels below centre.
  art::BlitKeyed(im, ship, 32 - ship.w / 2, 32 - ship.h / 2 + 2, ship.at(0, 0));
  return im;
}

}  // namespace contact
