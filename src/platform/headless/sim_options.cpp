#include "platform/headless/sim_options.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "platform/input/input_virtual_pads.h"

namespace plat {

namespace {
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
    return "needs a tick from -2147483648 to 4294967295";
  o.clockStart = static_cast<uint32_t>(tick);
  return "";
}
}  // namespace

const cmdline::Program<SimOptions>& Program() {
  static const cmdline::Program<SimOptions> program{
      "varnel-sim",
      "--scenario FILE --out DIR [options], or --replay FILE --out DIR [options]",
      {
          {"--scenario", "FILE", "the scenario to play", cmdline::Keep<&SimOptions::scenario>},
          {"--out", "DIR", "where shots, states and the logs go (created)", cmdline::Keep<&SimOptions::out>},
          {"--settings", "FILE", "the settings file (default DIR/settings.ini)", cmdline::Keep<&SimOptions::settings>},
          {"--program-folder", "DIR", "the folder whose data and waves the game loads (default: varnel-sim's own)",
           cmdline::Keep<&SimOptions::programFolder>},
          {"--stage-scripts", "DIR", "a folder whose 1.std and 1.bsd replace the program folder's",
           cmdline::Keep<&SimOptions::stageScripts>},
          {"--audio", "FILE.wav", "writes the run's mix (16-bit mono, 11025 Hz) into this wave file",
           cmdline::Keep<&SimOptions::audio>},
          {"--replay", "FILE", "plays this replay back (then --scenario is optional and runs beside it)",
           cmdline::Keep<&SimOptions::replay>},
          {"--replays", "DIR", "records every game into this folder, as the game does",
           cmdline::Keep<&SimOptions::replays>},
          {"--pad", nullptr, "attaches a pad with two axes and eight buttons",
           [](SimOptions& o, const std::string&) { return AddPads(o, "2x8"); }},
          {"--pads", "AxB[xH],...", "attaches pads in order, A axes, B buttons and H hats each (2x4,2x8x1)",
           [](SimOptions& o, const std::string& v) { return AddPads(o, v); }},
          {"--clock-start", "MS",
           "the tick the game's clock starts at (default 0); its signed count wraps after 2147483647", ClockStart},
          {"--wall-limit", "SECONDS", "real seconds after which the run fails (default 240)",
           cmdline::Number<&SimOptions::wallSeconds, 1, 86400 * 7, "needs a positive number of seconds">},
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
