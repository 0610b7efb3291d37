// The two persisted settings: read once at start-up, written once at exit.
#pragma once

#include <cstdint>

struct Settings {
  int32_t colorDepth = 8;   // "bit": display bits per pixel
  int32_t lifeSetting = 4;  // "Life": lives at the start of a game
};

extern Settings settings;
