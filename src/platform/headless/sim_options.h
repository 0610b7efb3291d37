// varnel-sim's command line. A new option is one more entry in the table of sim_options.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct SimOptions {
  std::filesystem::path scenario, out;
  std::optional<std::filesystem::path> settings, programFolder, stageScripts;
  std::optional<std::filesystem::path> replay, replays;  // a replay to play back; a folder to record into
  uint32_t wallSeconds = 240;                            // a hung run fails instead of stalling CI
  uint64_t pollLimit = 2000000;                          // polls without a wait that count as a runaway loop
  // Run once the headless backend is installed, before the start-up (e.g. attaching pads).
  std::vector<std::function<void()>> beforeStartup;
};

struct OptionDef {
  const char* name;   // "--scenario"
  const char* value;  // what the value is, for the usage text; nullptr for a flag
  const char* help;
  // Applies the option; "" when fine, else why not.
  std::string (*apply)(SimOptions& o, const std::string& value);
};
const std::vector<OptionDef>& Options();

// Reads the command line; "" when fine, else why not.
std::string ParseOptions(int argc, char** argv, SimOptions& o);
std::string Usage();

}  // namespace plat
