// The benchmarks' main: Google Benchmark's own options, under the command-line rule of
// every program in the program folder. --help (or -h) prints the usage and Google
// Benchmark's options on standard output, status 0; any argument it does not know is
// refused with the usage on standard error, status 2, before a benchmark runs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace bench {

inline int RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr) {
  const std::string name = std::filesystem::path(argv[0]).filename().string();
  const std::string usage = "usage: " + name + " [--benchmark_filter=REGEX] [--benchmark_OPTION=VALUE...]\n";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf("%s\n", usage.c_str());
      benchmark::PrintDefaultHelp();
      return 0;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (argc > 1) {
    std::fprintf(stderr, "%s: unknown argument %s\n%s", name.c_str(), argv[1], usage.c_str());
    return 2;
  }
  benchmark::RunSpecifiedBenchmarks(reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench

// The main of a benchmark program, in place of BENCHMARK_MAIN().
#define VARNEL_BENCHMARK_MAIN() \
  int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
