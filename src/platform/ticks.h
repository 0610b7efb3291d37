// The millisecond clock wraps: the game's TickCount (signed 32 bits) goes from 2147483647 to
// -2147483648 after about 24.8 days, the backends' unsigned count from 4294967295 to 0 after
// about 49.7. So two ticks are never compared by value: the time from one to the other is
// their difference in wrapping arithmetic, read as signed, which holds while they lie less
// than 2^31 ms (24.8 days) apart. The game's ticks pass here as they are (an int32_t converts
// to the same 32 bits unsigned).
#pragma once

#include <cstdint>

namespace plat {

// The milliseconds from tick `since` to tick `now`; negative when now comes first.
constexpr int32_t TicksSince(uint32_t now, uint32_t since) { return static_cast<int32_t>(now - since); }

// The tick ms milliseconds after tick (before it for a negative ms), as the game holds ticks.
constexpr int32_t TickAfter(int32_t tick, int32_t ms) {
  return static_cast<int32_t>(static_cast<uint32_t>(tick) + static_cast<uint32_t>(ms));
}

// True once the clock has reached tick.
constexpr bool TickReached(uint32_t now, uint32_t tick) { return TicksSince(now, tick) >= 0; }

// True once at least span (>= 0) ms have passed from since to now. A clock never runs back,
// so a difference that reads negative has gone round: 2^31 ms or more have passed, which is
// past any span (a loop that waited for it would otherwise wait another 24.8 days).
constexpr bool TicksElapsed(uint32_t now, uint32_t since, int32_t span) {
  const int32_t passed = TicksSince(now, since);
  return passed < 0 || passed >= span;
}

// The moment on a 64-bit millisecond count (of which nowMs is the present) that the 32-bit
// tick stands for: the one within 2^31 ms of the present, so that a sleep to a tick just past
// the wrap lasts the few ms to it instead of ending at once.
constexpr int64_t TickOnTimeline(int64_t nowMs, uint32_t tick) {
  return nowMs + TicksSince(tick, static_cast<uint32_t>(nowMs));
}

}  // namespace plat
