// The stack of screen routines running; the innermost one is the current screen.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"

namespace plat {

namespace {
// Screens nest a few deep (title > stage > pause); the bound only guards against a runaway.
constexpr int kMaxDepth = 32;
struct ScreenStack {
  std::array<const char*, kMaxDepth> names{};
  int depth = 0;
};
ScreenStack screens;
}  // namespace

const char* CurrentScreen() { return screens.depth > 0 ? screens.names[screens.depth - 1] : ""; }

// The screen routines of the game, as ScreenScope names them (platform.h).
constexpr std::array<std::string_view, 8> kKnownScreens{"startup", "logo",  "title",    "options",
                                                        "stage",   "pause", "continue", "results"};

std::string CheckScreens() {
  if (screens.depth > kMaxDepth) return "the screens nest " + std::to_string(screens.depth) + " deep";
  for (int i = 0; i < screens.depth; ++i) {
    const std::string_view name = screens.names[i] ? screens.names[i] : "";
    if (std::find(kKnownScreens.begin(), kKnownScreens.end(), name) == kKnownScreens.end())
      return "screen '" + std::string(name) + "' is not one of the game's screens";
  }
  return "";
}

ScreenScope::ScreenScope(const char* name) {
  if (screens.depth < kMaxDepth) screens.names[screens.depth] = name;
  ++screens.depth;
  replay::ScreenEntered(name, screens.depth);
  B().ScreenChanged(name);
}

ScreenScope::~ScreenScope() {
  if (screens.depth > 0) --screens.depth;
  B().ScreenChanged(nullptr);
  replay::ScreenLeft(screens.depth);
}

}  // namespace plat
