// varnel-sim's --clock-start: any 32-bit tick, unsigned or as the game's signed count
// reads it; anything else is refused before the run starts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/headless/sim_options.h"

namespace {

TEST(SimOptions, ClockStartTakesAnyTickInEitherReading) {
  struct Case {
    const char* value;
    std::optional<uint32_t> tick;  // none: refused with status 2
  };
  const Case cases[] = {
      {"0", 0u},
      {"2147481648", 2147481648u},
      {"4294967295", 4294967295u},
      {"-1", 4294967295u},           // the signed reading of the same tick
      {"-2147483648", 2147483648u},  // where the signed count wraps to
      {"4294967296", std::nullopt},  // beyond 32 bits
      {"-2147483649", std::nullopt},
      {"1e3", std::nullopt},
      {"12ms", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"varnel-sim", "--scenario", "x.scn", "--out", "out", "--clock-start", c.value};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    plat::SimOptions o;
    const std::optional<int> status = plat::ParseOptions(static_cast<int>(argv.size()), argv.data(), o);
    if (c.tick) {
      EXPECT_FALSE(status) << c.value;
      EXPECT_EQ(o.clockStart, *c.tick) << c.value;
    } else {
      EXPECT_EQ(status, std::optional<int>(2)) << c.value;
    }
  }
}

}  // namespace
