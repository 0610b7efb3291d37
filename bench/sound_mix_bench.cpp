// The audio callback's cost: one device period of 1024 stereo frames at 44100 Hz
// with every buffer the game makes sounding at once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_main.h"
#include "platform/sound/mixer.h"

namespace {

void BM_MixDevicePeriod(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  plat::SoundMixer mixer;
  mixer.SetOutputFormat(44100, 2);
  // Each voice a second long, so none ends during the run; loops keep them going.
  std::vector<std::vector<int16_t>> data(static_cast<size_t>(voices), std::vector<int16_t>(44100 * 2, 3000));
  for (auto& d : data) mixer.PlayVoice(mixer.AddVoice(d.data(), 44100), true);
  std::vector<int16_t> out(1024 * 2);
  for (auto _ : state) {
    mixer.Mix(reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(out.size() * sizeof(int16_t)));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixDevicePeriod)->Arg(1)->Arg(28);

}  // namespace

VARNEL_BENCHMARK_MAIN();
