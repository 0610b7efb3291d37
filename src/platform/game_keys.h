// The keys the game reads, by DirectInput scan code: the only ones a replay's journal
// keeps. The game's own key names (Key:: in input/DDIMdl.h) are these.
#pragma once

#include <cstdint>

namespace plat::keys {

constexpr uint8_t Escape = 0x01, Z = 0x2C, X = 0x2D, C = 0x2E, V = 0x2F;
constexpr uint8_t Up = 0xC8, Left = 0xCB, Right = 0xCD, Down = 0xD0;
constexpr uint8_t kRead[] = {Escape, Z, X, C, V, Up, Left, Right, Down};

constexpr bool TheGameReads(int code) {
  for (uint8_t k : kRead)
    if (k == code) return true;
  return false;
}

}  // namespace plat::keys
