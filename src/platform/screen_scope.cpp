// The stack of screen routines running; the innermost one is the current screen.
#include <array>
#include <cstdio>

#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/replay.h"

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
