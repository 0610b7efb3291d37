// Varnel: the game in its real window.
#include <cstdio>
#include <optional>

#include "platform/platform.h"
#include "platform/program/command_line.h"
#include "platform/replay/replay.h"
#include "platform/replay/replay_files.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/Form1.h"

namespace {

struct GameOptions {
  bool window = false;  // the 2x window instead of full screen
  bool version = false;
  bool scores = false;
  std::string replay;  // a replay to watch instead of a game: a file, "best" or a rank of --scores
};

const cmdline::Program<GameOptions> program{
    "Varnel",
    "[options]",
    {
        {"--window", nullptr, "start in the 2x window instead of full screen (Alt+Enter switches)",
         cmdline::Flag<&GameOptions::window>},
        {"--replay", "FILE|RANK",
         "show a recorded game (Escape ends it): a file, or best or a rank of --scores; nothing is recorded or saved",
         [](GameOptions& o, const std::string& v) -> std::string {
           // An empty word names no replay: refused, not taken for a game to record.
           if (v.empty()) return "needs a file or a rank, not an empty word";
           o.replay = v;
           return "";
         }},
        {"--scores", nullptr, "print the best kept games per ship, from the replay folder, and exit",
         cmdline::Flag<&GameOptions::scores>},
        {"--version", nullptr, "print the version and exit", cmdline::Flag<&GameOptions::version>},
    },
    nullptr,
    "Settings: $XDG_CONFIG_HOME/Orvindel/settings.ini (~/.config/Orvindel/settings.ini).\n"
    "Replays: $XDG_DATA_HOME/Orvindel/Varnel/replays (~/.local/share/Orvindel/Varnel/replays).\n"
    "See varnel(6) for the controls.\n"};

// Says on standard error which files of the folder were not read.
void ReportSkipped(const plat::replay::KeptGames& kept) {
  for (const auto& [name, why] : kept.skipped)
    std::fprintf(stderr, "Varnel: skipped %s: %s\n", name.c_str(), why.c_str());
}

// The file a --replay value names: itself, or the kept game of that rank; "" and why not.
std::string ReplayFile(const std::string& value, std::string& why) {
  int rank = 0;
  if (!plat::replay::NamesARank(value, rank)) return value;
  const std::filesystem::path folder = plat::replay::DefaultFolder();
  const plat::replay::KeptGames kept = plat::replay::BestKeptGames(folder);
  ReportSkipped(kept);
  for (const plat::replay::KeptGame& g : kept.games)
    if (g.rank == rank) return g.file;
  why = kept.games.empty()
            ? "no kept game in " + folder.string()
            : "no kept game of rank " + value + " (Varnel --scores lists " + std::to_string(kept.games.size()) + ")";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  GameOptions o;
  if (std::optional<int> status = cmdline::Parse(program, argc, argv, o)) return *status;
  if (o.version) {
    std::printf("Varnel %s\n", VARNEL_VERSION);
    return 0;
  }
  if (o.scores) {
    const plat::replay::KeptGames kept = plat::replay::BestKeptGames(plat::replay::DefaultFolder());
    ReportSkipped(kept);
    if (kept.games.empty())
      std::printf("no kept games in %s\n", plat::replay::DefaultFolder().c_str());
    else
      std::fputs(plat::replay::ScoreTable(kept).c_str(), stdout);
    return 0;
  }
  if (o.replay.empty()) {
    plat::replay::RecordInto(plat::replay::DefaultFolder());
  } else {
    std::string why;
    const std::string file = ReplayFile(o.replay, why);
    if (file.empty()) {
      std::fprintf(stderr, "Varnel: --replay %s: %s\n", o.replay.c_str(), why.c_str());
      return 1;
    }
    // A file that cannot be played is refused as varnel-sim refuses it (a departure, later, is 1).
    if (why = plat::replay::PlayFile(file, plat::replay::Viewer::Window); !why.empty()) {
      std::fprintf(stderr, "Varnel: %s: %s\n", file.c_str(), why.c_str());
      return 2;
    }
  }
  plat::UseSdlBackend(o.window);
  plat::EndProcess(Form1::Main());
}
