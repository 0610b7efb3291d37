// The stage's heaviest text load: up to 200 hit-point numbers a frame in the size-9 font.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_main.h"
#include "platform/dx_factories.h"
#include "platform/headless/headless.h"

namespace {

void HitPointNumbers(benchmark::State& state) {
  plat::UseHeadlessBackend();
  auto dd = plat::CreateDirectDrawObject();
  dd->SetDisplayMode(640, 480, static_cast<int32_t>(state.range(0)), 0, 0);
  auto back = dd->CreatePrimarySurface()->GetAttachedSurface();
  back->SetFont(dx::Font{9});
  back->SetForeColor(0xFFFFFF);
  const char* numbers[] = {"1", "25", "130", "7", "48", "999", "12", "300"};
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) back->DrawText((i * 29) % 620, (i * 37) % 460, numbers[i % 8], false);
  }
  state.SetLabel("200 numbers a frame");
}

}  // namespace

BENCHMARK(HitPointNumbers)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);
VARNEL_BENCHMARK_MAIN();
