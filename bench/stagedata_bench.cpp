// How long the stage data takes between frames: deciphering a script and parsing
// it into the table, for a full table of 20000 records.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_main.h"
#include "platform/headless/headless.h"
#include "stagedata/BinAngsDL.h"
#include "stagedata/script_parser.h"

namespace {

std::string FullScript() {
  std::string text;
  for (int i = 1; i <= ScriptParser::kMaxRecords; ++i)
    text += "#ENEMY C:" + std::to_string(i) + " X:300 TYPE:1 MOVE:0 GET:100 HP:5 NO:" + std::to_string(i % 200) +
            " STOP:1 STY:200 STTIME:60 I:2 \r\n";
  return text;
}

void BM_ParseFullScript(benchmark::State& state) {
  const std::string text = FullScript();
  auto table = std::make_unique<ScriptParser::Table>();
  for (auto _ : state) { benchmark::DoNotOptimize(ScriptParser::Parse(text, false, *table).rows); }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseFullScript)->Unit(benchmark::kMillisecond);

void BM_DecipherFullScript(benchmark::State& state) {
  plat::UseHeadlessBackend();
  BinAngsDL bin;
  bin.FixSeed(1);
  const std::string enciphered = bin.Angs(BinAngs::BytesToHex(FullScript()));
  for (auto _ : state) {
    std::string texts = enciphered;
    benchmark::DoNotOptimize(BinAngs::HexToBytes(bin.Hukgs(texts)).size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * enciphered.size() / 2));
}
BENCHMARK(BM_DecipherFullScript)->Unit(benchmark::kMillisecond);

}  // namespace

VARNEL_BENCHMARK_MAIN();
