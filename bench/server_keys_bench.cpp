// The input library's background keyboard: what one key reading costs, the X server
// asked at most once a millisecond and every other reading of that millisecond served
// from its answer (a client's loop reads key after key). Needs an X server: run it under
// Xvfb (`xvfb-run build/bin/server_keys_bench`, or with DISPLAY set).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "bench_main.h"
#include "platform/input/input_server_keys.h"

namespace {

void KeyReading(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no X server: run under Xvfb");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  uint8_t keys[256] = {};
  if (!window || !plat::AddServerKeys(window, keys)) {
    state.SkipWithError("the X server cannot be asked for its keys");
  } else {
    for (auto _ : state) {
      plat::AddServerKeys(window, keys);
      benchmark::DoNotOptimize(keys);
    }
  }
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(KeyReading);

}  // namespace

VARNEL_BENCHMARK_MAIN();
