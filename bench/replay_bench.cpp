// What recording costs a frame: the platform's hooks for one stage frame's answers (the
// clock read while the frame is paced, the keyboard read once for each control, a pad
// poll and reading) and the flip (a checkpoint of every registered field each 60th),
// with a game being recorded and with none. The counts of reads per frame are
// arguments: Args({clock reads, keyboard reads}).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

#include "bench_main.h"
#include "platform/dx.h"
#include "platform/headless/headless.h"
#include "platform/internal.h"
#include "platform/replay/replay.h"

namespace {

void Frame(uint32_t& clock, int clockReads, int keyReads, uint8_t keys[256]) {
  for (int i = 0; i < clockReads; ++i) benchmark::DoNotOptimize(plat::replay::Clock(clock++));
  for (int i = 0; i < keyReads; ++i) plat::replay::Keys(keys);
  benchmark::DoNotOptimize(plat::replay::PadPoll(0));
  dx::JoyState pad;
  benchmark::DoNotOptimize(plat::replay::PadState(pad, 0));
  plat::replay::Flipped();
}

void Run(benchmark::State& state, bool recording) {
  plat::UseHeadlessBackend();
  const auto folder = std::filesystem::temp_directory_path() / "varnel-replay-bench";
  plat::pathOverrides().settingsFile = folder / "settings.ini";
  if (recording) plat::replay::RecordInto(folder);
  plat::replay::ScreenEntered("stage", 1);
  uint32_t clock = 0;
  uint8_t keys[256] = {};
  int64_t frames = 0;
  for (auto _ : state) {
    keys[0x2C] = (frames++ / 20) % 2 ? 0x80 : 0;  // fire pressed and let go now and then
    Frame(clock, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), keys);
  }
  plat::replay::ScreenLeft(0);  // writes the replay of the recorded frames
  std::filesystem::remove_all(folder);
}

void BM_FrameRecorded(benchmark::State& state) { Run(state, true); }
void BM_FrameNotRecorded(benchmark::State& state) { Run(state, false); }

// Not recorded first: once a process records, it records every game after.
BENCHMARK(BM_FrameNotRecorded)->Args({4, 8})->Args({34, 8});
BENCHMARK(BM_FrameRecorded)->Args({4, 8})->Args({34, 8});

}  // namespace

VARNEL_BENCHMARK_MAIN();
