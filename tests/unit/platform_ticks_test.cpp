// The clock's arithmetic across its two wraps (the game's signed TickCount at 2^31 ms,
// the backends' unsigned count at 2^32): the time between two ticks, a tick some ms on,
// and where a 32-bit tick falls on a 64-bit count of milliseconds.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/ticks.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(Ticks, TheTimeBetweenTwoTicksHoldsAcrossTheWraps) {
  struct Case {
    int32_t since, now, passed;
  };
  // clang-format off
  const Case cases[] = {
      {       0,    30,    30},
      {    1000,   970,   -30},  // now comes first
      {kMax - 9,  kMax,     9},
      {kMax - 9,  kMin,    10},  // the signed wrap
      {kMax - 9, kMin + 20, 30},
      {kMin + 5, kMax - 4, -10},  // now before the wrap, since after it
      {      -5,     5,    10},  // the unsigned wrap, where the signed count passes 0
      {kMin,      kMax,    -1},  // 2^31 - 1 ms on reads as one back: past that, ticks cannot tell
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(plat::TicksSince(c.now, c.since), c.passed) << c.since << " to " << c.now;
    EXPECT_EQ(plat::TickAfter(c.since, c.passed), c.now) << c.passed << " ms after " << c.since;
    EXPECT_EQ(plat::TickReached(c.now, c.since), c.passed >= 0) << c.since << " at " << c.now;
  }
}

TEST(Ticks, ASpanHasPassedOnceItsTimeHasOrTheDifferenceWentRound) {
  struct Case {
    int32_t since, now, span;
    bool elapsed;
  };
  // clang-format off
  const Case cases[] = {
      {kMax - 100, kMax - 71,   30, false},
      {kMax - 100, kMax - 70,   30, true},
      {kMax - 10,  kMin + 18,   30, false},  // 29 ms across the wrap
      {kMax - 10,  kMin + 19,   30, true},
      {kMax - 10,  kMin + 19, 5000, false},  // an earlier tick compared by value would never be reached
      {       100,       100,    0, true},
      {       100, 100 + kMin, 1000, true},  // 2^31 ms on: gone round, long past any span
      {      -500,       499, 1000, false},  // across the unsigned wrap
      {      -500,       500, 1000, true},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(plat::TicksElapsed(c.now, c.since, c.span), c.elapsed)
        << c.span << " ms from " << c.since << " at " << c.now;
}

TEST(Ticks, ATickFallsOnTheTimelineWithinHalfAWrapOfThePresent) {
  constexpr int64_t kWrap = int64_t{1} << 32;
  struct Case {
    int64_t nowMs;
    uint32_t tick;
    int64_t at;
  };
  // clang-format off
  const Case cases[] = {
      {          1000,         1001,        1001},
      {          1000,          990,         990},  // a tick just gone
      {     kWrap - 3,            4,   kWrap + 4},  // the next tick past the unsigned wrap, not 49.7 days back
      {     kWrap + 2, 0xFFFFFFFEu,   kWrap - 2},  // one just before it
      {3 * kWrap + 50,           80, 3 * kWrap + 80},
      {  (kWrap / 2) - 1, 0x80000000u, kWrap / 2},  // the signed wrap is no edge here
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(plat::TickOnTimeline(c.nowMs, c.tick), c.at) << "tick " << c.tick << " at " << c.nowMs;
}

}  // namespace
