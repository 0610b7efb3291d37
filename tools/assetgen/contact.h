// The contact sheet (every picture at twice its size, labelled, with its
// background shown as a grey checkerboard) and the program's icon.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "book.h"

namespace contact {

art::Image Sheet(const std::vector<std::pair<std::string, const art::Picture*>>& pictures);
art::Image Icon(const art::Image& ship);

}  // namespace contact
