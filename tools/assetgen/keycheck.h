// The colour-key rules every written picture must meet, at 8 bits (nearest
// palette index) and at 16 bits (RGB565).
#pragma once

#include <string>

#include "canvas.h"
#include "shell/asset_table.h"

namespace keycheck {

enum class Keying {
  Corner,  // keyed by its corner pixel: no other pixel may map onto that value
  Zero,    // re-keyed to raw 0 after loading: no pixel may map to 0
  Opaque,  // copied without key: nothing to check
};

// Empty when the picture obeys its keying, otherwise what is wrong.
std::string Check(const art::Image& im, KeyCorner corner, Keying keying);

}  // namespace keycheck
