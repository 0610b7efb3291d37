// varnel-startup-probe PROGRAM_DIR [RUNS]: starts PROGRAM_DIR/Varnel RUNS times (11 by
// default), each a fresh process with libvarnel-firstframe.so (beside this probe)
// preloaded, and times each from just before the exec to the first presented frame
// that shows the logo; the process is then killed. Prints every run and the minimum,
// median and maximum in milliseconds. The caller provides the display, the audio
// driver and the settings (bench/startup_measure.sh does).
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/program/command_line.h"

namespace {

int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// One start: the milliseconds to the logo, or a negative value when it never showed.
double OneStart(const std::string& game, const std::string& preload) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const int64_t t0 = NowNs();
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    setenv("LD_PRELOAD", preload.c_str(), 1);
    setenv("VARNEL_FIRSTFRAME_FD", std::to_string(fds[1]).c_str(), 1);
    execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  int64_t shown = 0;
  pollfd p{fds[0], POLLIN, 0};
  const bool got = poll(&p, 1, 30000) == 1 && read(fds[0], &shown, sizeof shown) == sizeof shown;
  close(fds[0]);
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  return got ? static_cast<double>(shown - t0) / 1e6 : -1;
}

struct ProbeOptions {
  std::string programDir;
  int runs = 11;
  int operands = 0;
};

const cmdline::Program<ProbeOptions> program{
    "varnel-startup-probe",
    "PROGRAM_DIR [RUNS]",
    {},
    [](ProbeOptions& o, const std::string& word) -> std::string {
      if (o.operands == 0) {
        o.programDir = word;
      } else {
        long n = 0;
        if (o.operands > 1 || !cmdline::ReadInteger(word, 1, 1000, n)) return "RUNS is one number from 1 to 1000";
        o.runs = static_cast<int>(n);
      }
      ++o.operands;
      return "";
    },
    "Starts PROGRAM_DIR/Varnel RUNS times (default 11), each a fresh process with\n"
    "libvarnel-firstframe.so preloaded, and prints the milliseconds from the exec to the first\n"
    "logo frame of each run, and their minimum, median and maximum. Needs a display.\n"};

}  // namespace

int main(int argc, char** argv) {
  ProbeOptions o;
  if (std::optional<int> status = cmdline::Parse(program, argc, argv, o)) return *status;
  if (o.operands == 0) return cmdline::Refuse(program, "PROGRAM_DIR is missing");
  namespace fs = std::filesystem;
  const std::string game = (fs::path(o.programDir) / "Varnel").string();
  const std::string preload = (fs::canonical("/proc/self/exe").parent_path() / "libvarnel-firstframe.so").string();
  const int runs = o.runs;
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const double m = OneStart(game, preload);
    if (m < 0) {
      std::fprintf(stderr, "varnel-startup-probe: run %d showed no logo within 30 s\n", i + 1);
      return 1;
    }
    std::printf("run %d: %.1f ms\n", i + 1, m);
    ms.push_back(m);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("start-up to the first logo frame, %d runs: min %.1f / median %.1f / max %.1f ms\n", runs, ms.front(),
              ms[ms.size() / 2], ms.back());
  return 0;
}
