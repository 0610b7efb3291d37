/*
 * Composes three sample scenes, a title, a stage and a boss fight, out of the finished pictures in
 * a book. Each scene starts as its own copy of a backdrop and is then painted from back to front,
 * so the order of the calls decides what covers what. Pictures go on with one colour left out,
 * read from a corner of the picture itself, while the entry text is drawn directly. Positions are
 * fixed or come from seeded hashes, so a scene varies only with its pictures.
 */
#include "preview.h"

#include <cmath>

#include "font.h"
#include "noise.h"

namespace preview {

using art::Image;

namespace {

const Image& Pic(const art::Book& book, const std::string& name) { return book.at(name).image; }

void Sprite(Image& frame, const art::Book& book, const std::string& name, int x, int y, bool bottomRightKey = false) {
  const Image& im = Pic(book, name);
  art::BlitKeyed(frame, im, x, y, bottomRightKey ? im.at(im.w - 1, im.h - 1) : im.at(0, 0));
}

// Part of a picture from its top-left corner, keyed: a gauge's partial width.
void Part(Image& frame, const art::Book& book, const std::string& name, int x, int y, int w, int h) {
  // Nothing is scaled: w and h cut the picture off, so they must not exceed its size.
  const Image& im = Pic(book, name);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (!(im.at(i, j) == im.at(0, 0))) frame.set(x + i, y + j, im.at(i, j));
}

void Stars(Image& frame, const art::Book& book, uint32_t seed) {
  for (int k = 0; k < 31; ++k) {
    // The second argument of Hash keeps column, row and kind apart for one star; the seed gives
    // each scene its own field.
    int x = int(art::Hash(uint32_t(k), 1, seed) % 640), y = int(art::Hash(uint32_t(k), 2, seed) % 480);
    int kind = int(art::Hash(uint32_t(k), 3, seed) % 3);
    const char* names[3] = {"bkmap01.bmp", "bkmap02.bmp", "bkmap03.bmp"};
    const Image& im = Pic(book, names[kind]);
    // Sprite would take a one-pixel picture's only pixel as the key and draw nothing, so just the
    // cross goes through it.
    if (kind == 0)
      Sprite(frame, book, names[kind], x, y);
    else
      art::Blit(frame, im, x, y);  // re-keyed to 0: the pixel always shows
  }
}

void Text(Image& frame, int x, int y, const std::string& s, art::Rgb c) { font::Draw(frame, x, y, s, c, 2); }

}  // namespace

Image Title(const art::Book& book) {
  Image f = Pic(book, "bl.bmp");
  Stars(f, book, 1);
  Sprite(f, book, "kitai.bmp", 420, 300);
  const char* enemies[5] = {"kzako1.bmp", "enemy a1.bmp", "enemy a2.bmp", "st1enemy1.bmp", "st1enemy2.bmp"};
  const int ex[10] = {60, 140, 520, 300, 580, 90, 380, 250, 470, 30},
            ey[10] = {80, 200, 120, 20, 330, 390, 180, 300, 420, 260};
  // Ten places share five pictures, so each enemy shows twice; entries 1 and 2 take their key from
  // the bottom-right corner.
  for (int k = 0; k < 10; ++k) Sprite(f, book, enemies[k % 5], ex[k], ey[k], k % 5 == 1 || k % 5 == 2);
  // Has to follow the stars and craft, which show through its key pixels, and precede the entries,
  // which lie on its panel.
  Sprite(f, book, "menu.bmp", 0, 0);
  // The game draws the entries as text in white, the highlighted one in red.
  const char* entries[4] = {"Start", "Option", "Rec", "Exit"};
  for (int k = 0; k < 4; ++k) Text(f, 256, 250 + 50 * k, entries[k], k == 0 ? art::Rgb{255, 0, 0} : art::kWhite);
  return f;
}

Image Stage(const art::Book& book) {
  Image f = Pic(book, "bl.bmp");
  Stars(f, book, 2);
  Sprite(f, book, "kzako1.bmp", 150, 90);
  Sprite(f, book, "kzakod1.bmp", 200, 70);
  Sprite(f, book, "enemy a1.bmp", 420, 60, true);
  Sprite(f, book, "st1enemy1.bmp", 300, 140);
  Sprite(f, book, "st1enemy2.bmp", 500, 180);
  Sprite(f, book, "enemy a2.bmp", 80, 200, true);
  // A ring of enemy shots and some aimed ones.
  for (int k = 0; k < 24; ++k) {
    // Steps of 15 degrees on a flattened ring: k = 6 gives a quarter turn, so the shot lands at
    // (313, 330).
    double a = k * 3.14159265 / 12;
    Sprite(f, book, k & 1 ? "ttm02.bmp" : "ttm01.bmp", 313 + int(90 * std::cos(a)), 260 + int(70 * std::sin(a)));
  }
  Sprite(f, book, "ttm03.bmp", 250, 330);
  Sprite(f, book, "ttm04.bmp", 380, 310);
  Sprite(f, book, "item01.bmp", 100, 300);
  Sprite(f, book, "item02.bmp", 130, 320);
  Sprite(f, book, "item03.bmp", 160, 300);
  Sprite(f, book, "item04.bmp", 190, 320);
  Sprite(f, book, "item05.bmp", 220, 300);
  Sprite(f, book, "bast/bast07.bmp", 190, 110);
  Sprite(f, book, "bast/bast16.bmp", 520, 90);
  Sprite(f, book, "shot1.bmp", 316, 330);
  Sprite(f, book, "shot1.bmp", 330, 300);
  Sprite(f, book, "shot2.bmp", 350, 320);
  Sprite(f, book, "shot3.bmp", 292, 320);
  Sprite(f, book, "shot4.bmp", 300, 280);
  Sprite(f, book, "c_shot1.bmp", 470, 250);
  Sprite(f, book, "kitai.bmp", 306, 390);
  // The 55 x 55 ring shares its centre with the 34 x 51 ship: 388 + 27.5 and 390 + 25.5 both give
  // row 415.5.
  Sprite(f, book, "baria_01.bmp", 296, 388);
  // HUD: the glyph labels and digits, the gauges.
  const Image& strip = Pic(book, "fpsv.bmp");
  // Glyph k is the 5 x 9 cell starting at column 5k; the key pixel at column 115 lies just past
  // glyph 22, the last one used here.
  auto cell = [&](int k, int x) {
    for (int j = 0; j < 9; ++j)
      for (int i = 0; i < 5; ++i)
        if (!(strip.at(5 * k + i, j) == strip.at(115, 8))) f.set(x + i, j, strip.at(5 * k + i, j));
  };
  int pen = 0;
  // A step of 7 leaves two empty columns between glyphs.
  for (int k : {10, 11, 12, 13, 5, 9}) cell(k, pen), pen += 7;
  pen = 50;
  for (int k : {14, 15, 16, 17, 18, 13, 9, 9, 9, 9, 9, 0, 1, 4, 9, 9}) cell(k, pen), pen += 7;
  pen = 180;
  for (int k : {19, 20, 21, 22, 13, 2}) cell(k, pen), pen += 7;
  Part(f, book, "gage1.bmp", 6, 451, 150, 8);
  Part(f, book, "gage3.bmp", 6, 466, 237, 8);
  return f;
}

Image Boss(const art::Book& book) {
  Image f = Pic(book, "stboss.bmp");
  Sprite(f, book, "boss.st1.bmp", 209, 20, true);
  // Subtracting 19, the beam's middle column, centres it on column 237, 28 pixels into the boss
  // picture.
  Sprite(f, book, "tlaser.bmp", 209 + 28 - 19, 20 + 170);
  for (int k = 0; k < 36; ++k) {
    double a = k * 3.14159265 / 18;
    Sprite(f, book, k & 1 ? "ttm01.bmp" : "ttm02.bmp", 317 + int(150 * std::cos(a)), 200 + int(120 * std::sin(a)));
  }
  Sprite(f, book, "ttm03.bmp", 300, 380);
  Sprite(f, book, "kitai2.bmp", 290, 400);
  // The beam is 480 rows tall, so starting at -80 makes it end at row 400, where the ship's
  // picture begins.
  Sprite(f, book, "laser.bmp", 306, 400 - 480, true);
  Sprite(f, book, "laser_l.bmp", 330, 400 - 480, true);
  Part(f, book, "gage4.bmp", 230, 0, 280, 10);
  return f;
}

}  // namespace preview
