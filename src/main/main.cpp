// Varnel: the game in its real window.
#include <cstdio>
#include <optional>

#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/Form1.h"

namespace {

struct GameOptions {
  bool window = false;  // the 2x window instead of full screen
  bool version = false;
};

const cmdline::Program<GameOptions> program{
    "Varnel",
    "[options]",
    {
        {"--window", nullptr, "start in the 2x window instead of full screen (Alt+Enter switches)",
         [](GameOptions& o, const std::string&) { return o.window = true, std::string(); }},
        {"--version", nullptr, "print the version and exit",
         [](GameOptions& o, const std::string&) { return o.version = true, std::string(); }},
    },
    nullptr,
    "Settings: $XDG_CONFIG_HOME/Orvindel/settings.ini (~/.config/Orvindel/settings.ini).\n"
    "See varnel(6) for the controls.\n"};

}  // namespace

int main(int argc, char** argv) {
  GameOptions o;
  if (std::optional<int> status = cmdline::Parse(program, argc, argv, o)) return *status;
  if (o.version) {
    std::printf("Varnel %s\n", VARNEL_VERSION);
    return 0;
  }
  plat::UseSdlBackend(o.window);
  plat::EndProcess(Form1::Main());
}
