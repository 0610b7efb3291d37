#include "platform/headless/sim_options.h"

#include <cstdio>
#include <cstdlib>

#include "platform/input_virtual_pads.h"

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
  std::vector<std::pair<int, int>> shapes;
  if (std::string why = ParsePadShapes(shapesText, shapes); !why.empty()) return why;
  o.beforeStartup.push_back([shapes] {
    for (auto [axes, buttons] : shapes) {
      if (std::string why = AttachVirtualPad(axes, buttons); !why.empty()) {
        std::fprintf(stderr, "varnel-sim: %s\n", why.c_str());
        std::exit(1);
      }
    }
  });
  return "";
}
}  // namespace

const std::vector<OptionDef>& Options() {
  static const std::vector<OptionDef> table = {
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
      {"--replay", "FILE", "plays this replay back (then --scenario is optional and runs beside it)",
       [](SimOptions& o, const std::string& v) { return OptionalPath(o.replay, v); }},
      {"--replays", "DIR", "records every game into this folder, as the game does",
       [](SimOptions& o, const std::string& v) { return OptionalPath(o.replays, v); }},
      {"--pad", nullptr, "attaches a pad with two axes and eight buttons",
       [](SimOptions& o, const std::string&) { return AddPads(o, "2x8"); }},
      {"--pads", "AxB,...", "attaches pads in order, A axes and B buttons each (2x4,2x8)",
       [](SimOptions& o, const std::string& v) { return AddPads(o, v); }},
      {"--wall-limit", "SECONDS", "real seconds after which the run fails (default 240)",
       [](SimOptions& o, const std::string& v) -> std::string {
         char* end = nullptr;
         long s = std::strtol(v.c_str(), &end, 10);
         if (*end || s <= 0) return "--wall-limit needs a positive number of seconds";
         o.wallSeconds = static_cast<uint32_t>(s);
         return "";
       }},
  };
  return table;
}

std::string ParseOptions(int argc, char** argv, SimOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const OptionDef* def = nullptr;
    for (const OptionDef& d : Options())
      if (arg == d.name) def = &d;
    if (!def) return "unknown option " + arg;
    std::string value;
    if (def->value) {
      if (i + 1 >= argc) return arg + " needs " + def->value;
      value = argv[++i];
    }
    if (std::string why = def->apply(o, value); !why.empty()) return why;
  }
  if ((o.scenario.empty() && !o.replay) || o.out.empty()) return "--scenario (or --replay) and --out are required";
  return "";
}

std::string Usage() {
  std::string u =
      "usage: varnel-sim --scenario FILE --out DIR [options]\n       varnel-sim --replay FILE --out DIR [options]\n";
  for (const OptionDef& d : Options())
    u += std::string("  ") + d.name + (d.value ? std::string(" ") + d.value : "") + "\t" + d.help + "\n";
  return u;
}

}  // namespace plat
