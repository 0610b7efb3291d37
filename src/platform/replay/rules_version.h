// The version of the game's rules that a replay records. Raise it by one whenever a
// change makes any game play on differently (a rule, a table, a rounding, the random
// generator); the golden replays in tests/replays then fail until
// tests/replays/record.sh records them again (docs/conventions.md, "A change to the
// rules"). A change to comments, layout or names
// leaves it, and every kept replay, as it is.
#pragma once

#include <cstdint>

namespace plat::replay {

constexpr uint32_t kRulesVersion = 1;

}  // namespace plat::replay
