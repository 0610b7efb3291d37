// Items and stars. Each item kind has its own shape as well as its own colour:
// power a red capsule marked P, attack a yellow diamond marked A, speed-up a
// green arrow up, the speed-down hazard a purple spiked ball with an arrow down,
// the shield a blue ring.
#include <cmath>

#include "book.h"
#include "font.h"

namespace art {

namespace {

Image Item(const std::vector<std::string>& rows, Rgb rim, Rgb body, Rgb light, Rgb mark) {
  Image im(14, 14, kBlack);
  if (rows.size() != 14) return Image();  // the size check of the writer reports it
  for (const auto& row : rows)
    if (row.size() != 14) return Image();
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 14; ++x) {
      switch (rows[size_t(y)][size_t(x)]) {
        case 'o': im.at(x, y) = rim; break;
        case 'b': im.at(x, y) = body; break;
        case 'l': im.at(x, y) = light; break;
        case 'W': im.at(x, y) = mark; break;
        default: break;
      }
    }
  return im;
}

const std::vector<std::string> kPower{
    "..oooooooooo..", ".olllllllllbo.", "olbbWWWWbbbbbo", "olbbWbbbWbbbbo", "olbbWbbbWbbbbo",
    "olbbWbbbWbbbbo", "olbbWWWWbbbbbo", "olbbWbbbbbbbbo", "olbbWbbbbbbbbo", "olbbWbbbbbbbbo",
    "olbbWbbbbbbbbo", "obbbbbbbbbbbbo", ".obbbbbbbbbbo.", "..oooooooooo..",
};
const std::vector<std::string> kAttack{
    "......oo......", ".....olbo.....", "....olbbbo....", "...olbWWbbo...", "..olbWbbWbbo..",
    ".olbbWbbWbbbo.", "olbbbWWWWbbbbo", "obbbbWbbWbbbbo", ".obbbWbbWbbbo.", "..obbbbbbbbo..",
    "...obbbbbbo...", "....obbbbo....", ".....obbo.....", "......oo......",
};
const std::vector<std::string> kSpeedUp{
    "......oo......", ".....olbo.....", "....olbbbo....", "...olbWWbbo...", "..olbWWWWbbo..",
    ".olbWWbbWWbbo.", "olbWWbbbbWWbbo", "oobbbWWWWbbboo", "..olbWbbWbbo..", "..olWWbbWWbo..",
    "..olbbbbbbbo..", "..obbbbbbbbo..", "..obbbbbbbbo..", "..oooooooooo..",
};
const std::vector<std::string> kSpeedDown{
    ".o....oo....o.", "oo...olbo...oo", ".olboobbooblo.", "..olbbbbbbbo..", "..obbWbbWbbo..",
    ".olbbWbbWbbbo.", "oobbbWbbWbbboo", "oobbbWbbWbbboo", ".obbWWWWWWbbo.", "..obbWWWWbbo..",
    "..obbbWWbbbo..", ".oobbobbobboo.", "oo...obbo...oo", ".o....oo....o.",
};
const std::vector<std::string> kShield{
    "....oooooo....", "..oollllbboo..", ".olllWWWWbbbo.", ".olWWbbbbWWbo.", "olWWbooooWWbbo",
    "olWbo....obWbo", "olWbo....obWbo", "obWbo....obWbo", "obWbo....obWbo", "obWWbooooWWbbo",
    ".obWWbbbbWWbo.", ".obbbWWWWbbbo.", "..oobbbbbboo..", "....oooooo....",
};

}  // namespace

void PaintPickups(Book& book) {
  book["item01.bmp"] = {Item(kPower, Cube(2, 0, 0), Cube(4, 0, 0), Cube(5, 3, 3), kWhite)};
  book["item02.bmp"] = {Item(kAttack, Cube(3, 2, 0), Cube(5, 4, 0), Cube(5, 5, 3), Cube(3, 1, 0))};
  book["item03.bmp"] = {Item(kSpeedUp, Cube(0, 2, 0), Cube(0, 4, 1), Cube(3, 5, 3), kWhite)};
  book["item04.bmp"] = {Item(kSpeedDown, Cube(2, 0, 2), Cube(3, 0, 3), Cube(5, 2, 5), Cube(5, 5, 0))};
  book["item05.bmp"] = {Item(kShield, Cube(0, 1, 3), Cube(0, 2, 5), Cube(3, 4, 5), Cube(4, 5, 5))};
  // Stars: a small cross, a white point and a pale blue point. The two points
  // are keyed to raw 0 after loading, which neither colour is at any depth.
  Image cross(3, 3, kBlack);
  cross.at(1, 0) = cross.at(0, 1) = cross.at(2, 1) = cross.at(1, 2) = Cube(3, 4, 5);
  cross.at(1, 1) = kWhite;
  book["bkmap01.bmp"] = {cross};
  book["bkmap02.bmp"] = {Image(1, 1, kWhite)};
  book["bkmap03.bmp"] = {Image(1, 1, Cube(3, 4, 5))};
}

}  // namespace art
