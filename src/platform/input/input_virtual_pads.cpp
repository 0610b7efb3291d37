#include "platform/input/input_virtual_pads.h"

#include <SDL.h>

#include <array>
#include <cstdlib>

#include "platform/input/input_axis.h"
#include "platform/input/input_devices.h"

namespace plat {

namespace {

struct VirtualPad {
  SDL_Joystick* joy = nullptr;  // kept open so that its values can be set at any time
  int axes = 0, buttons = 0, hats = 0;
};

// The directions of `pad hat`, as SDL names a hat's positions.
struct HatWord {
  const char* word;
  Uint8 hat;
};
constexpr HatWord hatWords[] = {
    {"centre", SDL_HAT_CENTERED},
    {"up", SDL_HAT_UP},
    {"down", SDL_HAT_DOWN},
    {"left", SDL_HAT_LEFT},
    {"right", SDL_HAT_RIGHT},
    {"up-left", SDL_HAT_LEFTUP},
    {"up-right", SDL_HAT_RIGHTUP},
    {"down-left", SDL_HAT_LEFTDOWN},
    {"down-right", SDL_HAT_RIGHTDOWN},
};
const HatWord* FindHatWord(const std::string& w) {
  for (const HatWord& h : hatWords)
    if (w == h.word) return &h;
  return nullptr;
}
std::array<VirtualPad, maxVirtualPads> pads;
int padCount = 0;

bool Integer(const std::string& w, long lo, long hi, long& v) {
  if (w.empty()) return false;
  char* end = nullptr;
  v = std::strtol(w.c_str(), &end, 10);
  return *end == 0 && v >= lo && v <= hi;
}

// Where the verb is: after the pad number when one is given.
size_t VerbAt(const std::vector<std::string>& words) {
  long n;
  return !words.empty() && Integer(words[0], 0, maxVirtualPads - 1, n) ? 1 : 0;
}

}  // namespace

std::string AttachVirtualPad(PadShape shape) {
  if (padCount >= maxVirtualPads) return "at most " + std::to_string(maxVirtualPads) + " pads";
  if (!InitSdlJoysticks()) return std::string("SDL joysticks: ") + SDL_GetError();
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, shape.axes, shape.buttons, shape.hats);
  if (index < 0) return std::string("cannot attach a virtual pad: ") + SDL_GetError();
  SDL_Joystick* joy = SDL_JoystickOpen(index);
  if (!joy) return std::string("cannot open the virtual pad: ") + SDL_GetError();
  pads[static_cast<size_t>(padCount++)] = VirtualPad{joy, shape.axes, shape.buttons, shape.hats};
  return "";
}

int VirtualPadCount() { return padCount; }

void DetachVirtualPads() {
  for (int i = padCount - 1; i >= 0; --i) {
    VirtualPad& p = pads[static_cast<size_t>(i)];
    const SDL_JoystickID id = SDL_JoystickInstanceID(p.joy);
    SDL_JoystickClose(p.joy);
    for (int d = 0; d < SDL_NumJoysticks(); ++d) {
      if (SDL_JoystickGetDeviceInstanceID(d) == id) SDL_JoystickDetachVirtual(d);
    }
    p = VirtualPad{};
  }
  padCount = 0;
}

std::string ParsePadShapes(const std::string& text, std::vector<PadShape>& shapes) {
  size_t at = 0;
  while (at <= text.size()) {
    const size_t comma = text.find(',', at);
    const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    const size_t x = item.find('x');
    const size_t x2 = x == std::string::npos ? x : item.find('x', x + 1);
    long axes, buttons, hats = 0;
    if (x == std::string::npos || !Integer(item.substr(0, x), 0, 6, axes) ||
        !Integer(item.substr(x + 1, x2 == std::string::npos ? x2 : x2 - x - 1), 0, 32, buttons) ||
        (x2 != std::string::npos && !Integer(item.substr(x2 + 1), 0, 4, hats))) {
      return "'" + item + "' is not AxB or AxBxH (0 to 6 axes, 0 to 32 buttons, 0 to 4 hats)";
    }
    shapes.push_back(PadShape{static_cast<int>(axes), static_cast<int>(buttons), static_cast<int>(hats)});
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  if (shapes.size() > static_cast<size_t>(maxVirtualPads)) return "at most " + std::to_string(maxVirtualPads) + " pads";
  return "";
}

std::string CheckPadWords(const std::vector<std::string>& words) {
  const size_t v = VerbAt(words);
  if (words.size() <= v) return "pad needs x N, y N, down B..., up B... or hat DIR";
  const std::string& verb = words[v];
  long n;
  if (verb == "hat") {
    if (words.size() != v + 2 || !FindHatWord(words[v + 1]))
      return "pad hat needs one of centre, up, down, left, right, up-left, up-right, down-left, down-right";
    return "";
  }
  if (verb == "x" || verb == "y") {
    if (words.size() != v + 2 || !Integer(words[v + 1], -5000, 5000, n))
      return "pad " + verb + " needs one number from -5000 to 5000";
    return "";
  }
  if (verb == "down" || verb == "up") {
    if (words.size() == v + 1) return "pad " + verb + " needs at least one button";
    for (size_t i = v + 1; i < words.size(); ++i) {
      if (!Integer(words[i], 0, 31, n)) return "'" + words[i] + "' is not a button (0 to 31)";
    }
    return "";
  }
  return "'" + verb + "' is not x, y, down, up or hat";
}

std::string ApplyPadWords(const std::vector<std::string>& words) {
  const size_t v = VerbAt(words);
  const int index = v ? std::atoi(words[0].c_str()) : 0;
  if (index >= padCount) return "there is no pad " + std::to_string(index) + " (attach pads with --pad or --pads)";
  VirtualPad& pad = pads[static_cast<size_t>(index)];
  const std::string& verb = words[v];
  if (verb == "hat") {
    if (pad.hats < 1) return "pad " + std::to_string(index) + " has no hat (attach it with --pads AxBxH)";
    if (SDL_JoystickSetVirtualHat(pad.joy, 0, FindHatWord(words[v + 1])->hat) != 0) return SDL_GetError();
    return "";
  }
  if (verb == "x" || verb == "y") {
    const int axis = verb == "x" ? 0 : 1;
    if (axis >= pad.axes) return "pad " + std::to_string(index) + " has no " + verb + " axis";
    const int16_t raw = SdlAxisFor(std::atoi(words[v + 1].c_str()), -5000, 5000);
    if (SDL_JoystickSetVirtualAxis(pad.joy, axis, raw) != 0) return SDL_GetError();
    return "";
  }
  for (size_t i = v + 1; i < words.size(); ++i) {
    const int b = std::atoi(words[i].c_str());
    if (b >= pad.buttons)
      return "pad " + std::to_string(index) + " has only " + std::to_string(pad.buttons) + " buttons";
    if (SDL_JoystickSetVirtualButton(pad.joy, b, verb == "down" ? 1 : 0) != 0) return SDL_GetError();
  }
  return "";
}

}  // namespace plat
