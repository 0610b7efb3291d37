// LoadStageScript on the shipped stage and boss scripts of the program folder: the
// file read, the cipher removed and the text parsed into stageTable, as at a stage
// start and when the stage script runs out (the "Now Loading!" frame is not drawn:
// no display is set up here).
#include <benchmark/benchmark.h>

#include <string>

#include "bench_main.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "stage/stage_state.h"
#include "stagedata/stage_loader.h"

namespace {

void BM_LoadShippedScript(benchmark::State& state) {
  plat::UseHeadlessBackend();
  const std::string path = plat::ProgramPath(state.range(0) == 0 ? "\\data\\1.std" : "\\data\\1.bsd").string();
  LoadStageScript(path);
  if (stage.stageTable[0][0] == 0) {
    state.SkipWithError(("no records loaded from " + path).c_str());
    return;
  }
  for (auto _ : state) {
    LoadStageScript(path);
    benchmark::DoNotOptimize(stage.stageTable[0][0]);
  }
}
BENCHMARK(BM_LoadShippedScript)->ArgName("boss")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

VARNEL_BENCHMARK_MAIN();
