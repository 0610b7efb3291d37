#include "platform/headless/sim_options.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "platform/input/input_virtual_pads.h"

namespace plat {

namespace {
std::string Path(std::filesystem::path& to, const std::string& v) {
  to = v;
  return "";
}
std::string OptionalPath(std::optional<std::filesystem::path>& to, const std::string& v) {
  to = std::filesystem::path(v);
  return "";
}
// Pads are attached once the backend is installed, before the start-up enumerates them.
std::string AddPads(SimOptions& o, const std::string& shapesText) {
  std::vector<PadShape> shapes;
  if (std::string why = ParsePadShapes(shapesText, shapes); !why.empty()) return why;
  o.beforeStartup.push_back([shapes] {
    for (const PadShape& shape : shapes) {
      if (std::string why = AttachVirtualPad(shape); !why.empty()) {
        std::fprintf(stderr, "varnel-sim: %s\n", why.c_str());
        std::exit(1);
      }
    }
  });
  return "";
}
// Any tick, unsigned (0 to 4294967295) or as the game's signed TickCount reads it (from -2147483648).
std::string ClockStart(SimOptions& o, const std::string& v) {
  int64_t tick = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), tick);
  if (v.empty() || ec != std::errc() || end != v.data() + v.size() || tick < INT32_MIN || tick > UINT32_MAX)
    return "--clock-start needs a tick from -2147483648 to 4294967295";
  o.clockStart = static_cast<uint32_t>(tick);
  return "";
}
}  // namespace

const cmdline::Program<SimOptions>& Program() {
  static const cmdline::Program<SimOptions> program{
      "varnel-sim",
      "--scenario FILE --out DIR [options], or --replay FILE --out DIR [options]",
      {
          {"--scenario", "FILE", "the scenario to play",
           [](SimOptions& o, const std::string& v) { return Path(o.scenario, v); }},
          {"--out", "DIR", "where shots, states and the logs go (created)",
           [](SimOptions& o, const std::string& v) { return Path(o.out, v); }},
          {"--settings", "FILE", "the settings file (default DIR/settings.ini)",
           [](SimOptions& o, const std::string& v) { return OptionalPath(o.settings, v); }},
          {"--program-folder", "DIR", "the folder whose data and waves the game loads (default: varnel-sim's own)",
           [](SimOptions& o, const std::string& v) { return OptionalPath(o.programFolder, v); }},
          {"--stage-scripts", "DIR", "a folder whose 1.std and 1.bsd replace the program folder's",
           [](SimOptions& o, const std::string& v) { return OptionalPath(o.stageScripts, v); }},
          {"--audio", "FILE.wav", "writes the run's mix (16-bit mono, 11025 Hz) into this wave file",
           [](SimOptions& o, const std::string& v) { return OptionalPath(o.audio, v); }},
          {"--replay", "FILE", "plays this replay back (then --scenario is optional and runs beside it)",
           [](SimOptions& o, const std::string& v) { return OptionalPath(o.replay, v); }},
          {"--replays", "DIR", "records every game into this folder, as the game does",
           [](SimOptions& o, const std::string& v) { return OptionalPath(o.replays, v); }},
          {"--pad", nullptr, "attaches a pad with two axes and eight buttons",
           [](SimOptions& o, const std::string&) { return AddPads(o, "2x8"); }},
          {"--pads", "AxB[xH],...", "attaches pads in order, A axes, B buttons and H hats each (2x4,2x8x1)",
           [](SimOptions& o, const std::string& v) { return AddPads(o, v); }},
          {"--clock-start", "MS",
           "the tick the game's clock starts at (default 0); its signed count wraps after 2147483647", ClockStart},
          {"--wall-limit", "SECONDS", "real seconds after which the run fails (default 240)",
           [](SimOptions& o, const std::string& v) -> std::string {
             long s = 0;
             if (!cmdline::ReadInteger(v, 1, 86400 * 7, s)) return "--wall-limit needs a positive number of seconds";
             o.wallSeconds = static_cast<uint32_t>(s);
             return "";
           }},
      }};
  return program;
}

std::optional<int> ParseOptions(int argc, char** argv, SimOptions& o) {
  if (std::optional<int> status = cmdline::Parse(Program(), argc, argv, o)) return status;
  if ((o.scenario.empty() && !o.replay) || o.out.empty())
    return cmdline::Refuse(Program(), "--scenario (or --replay) and --out are required");
  return std::nullopt;
}

}  // namespace plat
