// varnel-sim's command line. A new option is one more entry in the table of sim_options.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/program/command_line.h"

namespace plat {

struct SimOptions {
  std::filesystem::path scenario, out;
  std::optional<std::filesystem::path> settings, programFolder, stageScripts, audio;
  std::optional<std::filesystem::path> replay, replays;  // a replay to play back; a folder to record into
  uint32_t clockStart = 0;                               // the game's clock reads this at the start
  uint32_t wallSeconds = 240;                            // a hung run fails instead of stalling CI
  uint64_t pollLimit = 2000000;                          // polls without a wait that count as a runaway loop
  // Run once the headless backend is installed, before the start-up (e.g. attaching pads).
  std::vector<std::function<void()>> beforeStartup;
};

using OptionDef = cmdline::Option<SimOptions>;
// varnel-sim's name, usage line and table of options.
const cmdline::Program<SimOptions>& Program();

// Reads the command line: the status to exit with at once (0 after --help, 2 after a
// refused argument, messages printed), or nothing when the run goes on.
std::optional<int> ParseOptions(int argc, char** argv, SimOptions& o);

}  // namespace plat
