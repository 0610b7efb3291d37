// varnel-sim: the real game on the headless backend, driven by a scenario.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/headless/harness.h"
#include "platform/headless/headless.h"
#include "platform/headless/sim_options.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"
#include "shell/Form1.h"

namespace {
// Ends a run that real time has overtaken (a hang the virtual limits cannot see).
// Without threads (the harness built for node) it cannot start; the caller's own time limit
// stands in for it there.
void StartWatchdog(uint32_t seconds, std::filesystem::path messages) try {
  std::thread([seconds, messages] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    if (FILE* f = std::fopen(messages.c_str(), "a")) {
      std::fprintf(f, "FAILED wall-clock limit of %u s exceeded\n", seconds);
      std::fclose(f);
    }
    std::fprintf(stderr, "varnel-sim: wall-clock limit of %u s exceeded\n", seconds);
    std::fflush(stderr);
    std::_Exit(1);
  }).detach();
} catch (const std::system_error&) {}
}  // namespace

int main(int argc, char** argv) {
  plat::SimOptions o;
  if (std::optional<int> status = plat::ParseOptions(argc, argv, o)) return *status;
  std::error_code ec;
  std::filesystem::create_directories(o.out, ec);
  if (ec) {
    std::fprintf(stderr, "varnel-sim: cannot make %s: %s\n", o.out.c_str(), ec.message().c_str());
    return 1;
  }
  plat::Scenario scenario;
  std::string error;
  if (!o.scenario.empty()) {
    scenario.name = o.scenario.filename().string();
    std::ifstream in(o.scenario, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in)
      error = "cannot be read";
    else
      plat::ParseScenario(text.str(), scenario, error);
  } else {
    scenario.name = o.replay->filename().string();
  }
  // Beside a replay the scenario never closes the window: the replay's end ends the run.
  if (o.replay && error.empty()) plat::ParseScenario("wait exit 4000000000\n", scenario, error);
  if (!error.empty()) {
    // A scenario that does not read fails like a failed command: status 1, said in both places.
    const std::string line = "FAILED " + scenario.name + " " + error;
    std::fprintf(stderr, "varnel-sim: %s\n", line.c_str());
    if (FILE* f = std::fopen((o.out / "messages.log").c_str(), "w")) {
      std::fprintf(f, "%s\n", line.c_str());
      std::fclose(f);
    }
    return 1;
  }

  auto& paths = plat::pathOverrides();
  paths.settingsFile = o.settings ? *o.settings : o.out / "settings.ini";  // never the user's own
  paths.programFolder = o.programFolder;
  paths.stageScripts = o.stageScripts;
  if (o.replay) {
    if (std::string why = plat::replay::PlayFile(*o.replay, plat::replay::Viewer::Harness); !why.empty()) {
      std::fprintf(stderr, "varnel-sim: %s: %s\n", o.replay->c_str(), why.c_str());
      return 2;
    }
  } else if (o.replays) {
    plat::replay::RecordInto(*o.replays);
  }

  plat::HeadlessBackend& backend = plat::UseHeadlessBackend();
  backend.OpenLogs(o.out);
  backend.SetPollLimit(o.pollLimit);
  backend.SetClockStart(o.clockStart);
  if (o.audio && !backend.RecordAudio(*o.audio)) {
    std::fprintf(stderr, "varnel-sim: cannot write %s\n", o.audio->c_str());
    return 1;
  }
  backend.LogTrace("# font: " + plat::FontReport());
  StartWatchdog(o.wallSeconds, o.out / "messages.log");
  for (auto& step : o.beforeStartup) step();

  plat::Harness harness(backend, std::move(scenario), o.out);
  backend.SetHarness(&harness);
  harness.Start();
  plat::EndProcess(Form1::Main());
}
