// Verification throughput: the golden replays played through the board's own verifier
// (fork, limits, Landlock, a temporary folder, varnel-sim, the judge), as a server plays them.
//   board_verify_bench [ROUNDS] [THREADS]
// Prints the game-seconds verified per processor-second of the children (the game's length
// is its journal's clock span), the children's mean start-up-included time per game, and
// with THREADS verifiers at once (default 1) the games verified a wall-clock second, and what
// a child's start alone costs.
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "board/verifier.h"
#include "platform/internal.h"
#include "platform/program/command_line.h"
#include "platform/replay/replay.h"
#include "platform/replay/replay_files.h"

namespace {

struct Game {
  std::vector<uint8_t> bytes;
  plat::replay::Header header;
  double seconds = 0;
};

double ChildSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: board_verify_bench [ROUNDS] [THREADS]\n";
  long numbers[2] = {5, 1};  // rounds, verifiers at once
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i > 2 || !cmdline::ReadInteger(argv[i], 1, 1000, numbers[i - 1])) {
      std::fprintf(stderr, "board_verify_bench: %s is no number from 1 to 1000\n%s", argv[i], kUsage);
      return 2;
    }
  }
  const int rounds = static_cast<int>(numbers[0]), threads = static_cast<int>(numbers[1]);
  board::VerifierConfig config;
  config.programFolder = VARNEL_PROGRAM_DIR;
  config.sim = std::filesystem::path(VARNEL_PROGRAM_DIR) / "varnel-sim";
  plat::pathOverrides().programFolder = config.programFolder;
  config.stageData = plat::replay::StageDataHash();

  std::vector<Game> games;
  for (const auto& e : std::filesystem::directory_iterator(VARNEL_SOURCE_DIR "/tests/replays")) {
    if (e.path().extension() != ".replay") continue;
    plat::replay::KeptGame kept;
    if (!plat::replay::ReadKeptGame(e.path(), kept).empty()) continue;
    Game g;
    std::ifstream in(e.path(), std::ios::binary);
    g.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    plat::replay::Replay r;
    if (!plat::replay::DecodeReplay(g.bytes.data(), g.bytes.size(), r).empty()) continue;
    g.header = r.header;
    g.seconds = kept.lengthMs / 1000.0;
    games.push_back(std::move(g));
  }

  std::atomic<int> next{0}, verified{0};
  const int total = rounds * static_cast<int>(games.size());
  const double cpuBefore = ChildSeconds();
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (int i; (i = next++) < total;) {
        const Game& g = games[static_cast<size_t>(i) % games.size()];
        const board::Verdict v = board::Verify(config, g.bytes, g.header, nullptr);
        if (v.kind == board::VerdictKind::Verified)
          ++verified;
        else
          std::fprintf(stderr, "not verified: %s\n", v.reason.c_str());
      }
    });
  for (std::thread& t : pool) t.join();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = ChildSeconds() - cpuBefore;
  double gameSeconds = 0;
  for (int i = 0; i < total; ++i) gameSeconds += games[static_cast<size_t>(i) % games.size()].seconds;

  // The start's own cost: a child whose file is refused as soon as it is read (its checksum
  // broken), so that all it does is start, read the game's data and stop.
  std::vector<uint8_t> broken = games.front().bytes;
  broken.back() ^= 1;
  const double startCpuBefore = ChildSeconds();
  const auto startWall = std::chrono::steady_clock::now();
  constexpr int kStarts = 20;
  for (int i = 0; i < kStarts; ++i) board::Verify(config, broken, games.front().header, nullptr);
  const double startMs =
      1000 * std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall).count() / kStarts;
  const double startCpuMs = 1000 * (ChildSeconds() - startCpuBefore) / kStarts;

  std::printf("%d games verified of %d (%zu golden replays x %d rounds), %d verifiers at once\n", verified.load(),
              total, games.size(), rounds, threads);
  std::printf("game time %.1f s, children's processor time %.2f s: %.0f game-seconds per core-second\n", gameSeconds,
              cpu, gameSeconds / cpu);
  std::printf("%.1f ms of processor time per game; %.0f games per core-hour; %.1f games a wall-clock second\n",
              1000 * cpu / total, 3600 * total / cpu, total / wall);
  std::printf("a child's start alone (refused at once): %.1f ms wall, %.1f ms of processor time, %.1f %% of a game's\n",
              startMs, startCpuMs, 100 * startCpuMs / (1000 * cpu / total));
  return verified == total ? 0 : 1;
}
