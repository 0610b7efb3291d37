// The uniform generator behind Rnd: a 32-bit xorshift seeded from the clock, so a
// run under the harness (virtual clock) repeats exactly.
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"

namespace plat {

namespace {
struct RandomState {
  uint32_t x = 0x2545F491u;
};
RandomState randomState;

uint32_t Mix(uint32_t v) {
  // One round of a 32-bit integer hash, so that near seeds give unrelated sequences.
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  v ^= v >> 16;
  return v;
}
}  // namespace

void Randomize() {
  uint32_t s = Mix(replay::Seed(B().LiveSeed()));
  randomState.x = s ? s : 0x2545F491u;  // xorshift must not start at 0
}

double Rnd() {
  uint32_t x = randomState.x;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  randomState.x = x;
  return static_cast<double>(x >> 8) * (1.0 / 16777216.0);  // 24 bits: exactly representable, below 1
}

namespace replay {
uint32_t RandomState() { return randomState.x; }
void SetRandomState(uint32_t state) { randomState.x = state ? state : 0x2545F491u; }
}  // namespace replay

}  // namespace plat
