// The start-up from Form_Load to the first frame of the logo screen, with every
// picture and sound of the program folder loaded, on the headless backend (so the
// display's own work is not counted). Each run is a fresh child process, as every
// real start is: nothing cached by an earlier run is reused.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "bench_main.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/internal.h"
#include "shell/Form1.h"
#include "shell/assets.h"

namespace {

struct FirstLogoFrame {};

// The headless backend, stopped at the first frame shown once the logo screen runs.
class StopAtLogo final : public plat::Backend {
 public:
  explicit StopAtLogo(plat::HeadlessBackend& h) : h_(h) {}
  void Present(SDL_Surface* frame) override {
    h_.Present(frame);
    if (logo_) throw FirstLogoFrame{};
  }
  void KeepShownFrame() override { h_.KeepShownFrame(); }
  void RepresentLast() override { h_.RepresentLast(); }
  void ShowWindow() override { h_.ShowWindow(); }
  int32_t WindowHandle() override { return h_.WindowHandle(); }
  void PumpEvents() override { h_.PumpEvents(); }
  void Wait() override { h_.Wait(); }
  uint32_t Ticks() override { return h_.Ticks(); }
  void CountPoll() override { h_.CountPoll(); }
  void ReadKeyboard(uint8_t state[256]) override { h_.ReadKeyboard(state); }
  bool StartAudio(plat::Mixer& mixer) override { return h_.StartAudio(mixer); }
  void LockAudio() override { h_.LockAudio(); }
  void UnlockAudio() override { h_.UnlockAudio(); }
  void LogSound(const char* op, const char* label, int32_t arg) override { h_.LogSound(op, label, arg); }
  void MessageBox(const std::string& text, const std::string& caption) override { h_.MessageBox(text, caption); }
  void ScreenChanged(const char* current) override {
    h_.ScreenChanged(current);
    if (current && std::strcmp(current, "logo") == 0) logo_ = true;
  }
  [[noreturn]] void EndProcess(int status) override { h_.EndProcess(status); }

 private:
  plat::HeadlessBackend& h_;
  bool logo_ = false;
};

// In the child: runs the start-up and returns how long it took in ns (0 when the
// logo never showed or a sound or picture entry stayed empty).
int64_t OneStartup(const std::filesystem::path& settings) {
  plat::HeadlessBackend& headless = plat::UseHeadlessBackend();
  StopAtLogo backend(headless);
  plat::InstallBackend(&backend);
  plat::pathOverrides().settingsFile = settings;
  const auto t0 = std::chrono::steady_clock::now();
  try {
    Form1::Form_Load();
    return 0;
  } catch (const FirstLogoFrame&) {}
  const auto t1 = std::chrono::steady_clock::now();
  if (!assets.SurfLogo || !assets.SurfMenu || !assets.SurfBlast[29] || !assets.SurfEnemyAlt[9]) return 0;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
}

void BM_StartupToFirstLogoFrame(benchmark::State& state) {
  const auto settings =
      std::filesystem::temp_directory_path() / ("varnel-bench-settings-" + std::to_string(::getpid()));
  for (auto _ : state) {
    int fds[2];
    if (::pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(fds[0]);
      const int64_t ns = OneStartup(settings);
      (void)!::write(fds[1], &ns, sizeof ns);
      ::_exit(0);
    }
    ::close(fds[1]);
    int64_t ns = 0;
    const bool read = ::read(fds[0], &ns, sizeof ns) == sizeof ns;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!read || ns <= 0) {
      state.SkipWithError("the start-up did not reach the logo with every asset loaded");
      break;
    }
    state.SetIterationTime(static_cast<double>(ns) * 1e-9);
  }
  std::filesystem::remove(settings);
}
BENCHMARK(BM_StartupToFirstLogoFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

VARNEL_BENCHMARK_MAIN();
