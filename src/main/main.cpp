// Varnel: the game in its real window.
#include <cstdio>
#include <optional>

#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/replay.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/Form1.h"

namespace {

struct GameOptions {
  bool window = false;  // the 2x window instead of full screen
  bool version = false;
  std::string replay;  // a replay to watch instead of a game
};

const cmdline::Program<GameOptions> program{
    "Varnel",
    "[options]",
    {
        {"--window", nullptr, "start in the 2x window instead of full screen (Alt+Enter switches)",
         [](GameOptions& o, const std::string&) { return o.window = true, std::string(); }},
        {"--replay", "FILE", "show a recorded game (Escape ends it); nothing is recorded or saved",
         [](GameOptions& o, const std::string& v) { return o.replay = v, std::string(); }},
        {"--version", nullptr, "print the version and exit",
         [](GameOptions& o, const std::string&) { return o.version = true, std::string(); }},
    },
    nullptr,
    "Settings: $XDG_CONFIG_HOME/Orvindel/settings.ini (~/.config/Orvindel/settings.ini).\n"
    "Replays: $XDG_DATA_HOME/Orvindel/Varnel/replays (~/.local/share/Orvindel/Varnel/replays).\n"
    "See varnel(6) for the controls.\n"};

}  // namespace

int main(int argc, char** argv) {
  GameOptions o;
  if (std::optional<int> status = cmdline::Parse(program, argc, argv, o)) return *status;
  if (o.version) {
    std::printf("Varnel %s\n", VARNEL_VERSION);
    return 0;
  }
  if (o.replay.empty()) {
    plat::replay::RecordInto(plat::replay::DefaultFolder());
  } else if (std::string why = plat::replay::PlayFile(o.replay, plat::replay::Viewer::Window); !why.empty()) {
    std::fprintf(stderr, "Varnel: %s: %s\n", o.replay.c_str(), why.c_str());
    return 1;
  }
  plat::UseSdlBackend(o.window);
  plat::EndProcess(Form1::Main());
}
