// The book of pictures: every painter adds its finished pictures under their
// file names, and the writer takes them from here in the order of the asset table.
#pragma once

#include <map>
#include <string>

#include "canvas.h"

namespace art {

struct Picture {
  Image image;
  // Copied without colour key (backdrops, logo): no pixel is background there.
  bool opaque = false;
};
using Book = std::map<std::string, Picture>;

// The painters, one per family of pictures.
void PaintShips(Book& book);
void PaintEnemies(Book& book);
void PaintBoss(Book& book);
void PaintShots(Book& book);
void PaintPickups(Book& book);
void PaintHud(Book& book);
void PaintBlasts(Book& book);
void PaintScenes(Book& book);

// The outline every sprite wears: the darkest blue, which no key ever is.
constexpr Rgb kOutline = Cube(0, 0, 1);

}  // namespace art
