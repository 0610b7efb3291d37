// The contact sheet (every picture at twice its size, labelled, with its
// background shown as a grey checkerboard) and the program's icon.
#pragma once

#include <string>
#include <vector>

#include "book.h"

namespace contact {

struct Entry {
  std::string file;
  const art::Picture* picture;
  bool bottomRightKey;
};
art::Image Sheet(const std::vector<Entry>& pictures);
art::Image Icon(const art::Image& ship);

}  // namespace contact
