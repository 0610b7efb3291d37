// Pads for the harness: SDL virtual joysticks attached before the start-up, so
// that the game reads them through the real pad path, and the scenario's
// `pad` words that move their sticks and buttons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

constexpr int maxVirtualPads = 8;

struct PadShape {
  int axes = 2, buttons = 8, hats = 0;
  bool operator==(const PadShape&) const = default;
};

// Attaches a pad with these numbers of axes, buttons and hats after the ones before it;
// "" when done, else why not.
std::string AttachVirtualPad(PadShape shape);
int VirtualPadCount();
// Detaches every pad attached here (tests).
void DetachVirtualPads();

// Reads "AxB,AxBxH,..." (axes x buttons, then hats when any, per pad, in attach order); "" when fine.
std::string ParsePadShapes(const std::string& text, std::vector<PadShape>& shapes);

// The words after `pad`: [I] x N | [I] y N | [I] down B... | [I] up B... | [I] hat DIR
// (I counted from 0, pad 0 without it; N in -5000..5000; DIR one of centre, up, down,
// left, right, up-left, up-right, down-left, down-right, for the first hat). "" when they are fine.
std::string CheckPadWords(const std::vector<std::string>& words);
// Applies checked words to the attached pads; "" when done, else why not (no such pad, axis or button).
// An axis is set so that the game, which asks for -5000..5000 without dead zone, reads exactly N.
std::string ApplyPadWords(const std::vector<std::string>& words);

}  // namespace plat
