// varnel-autopilot: finds a keyboard-only input for the shipped stage that lives
// from the first frame to the boss's destruction, by trying every direction a few
// frames ahead on copies of the stage state. Fire (Z) is held throughout; the laser
// and the charge stay unused, so that no random number (the graze refill) can
// change what happens: the same keys frame by frame play the same game anywhere.
//
//   varnel-autopilot OUT_DIR [--lives N]
//
// Writes OUT_DIR/plan.txt (one line per key change: "FLIP KEYS", FLIP counted from
// the stage's entry, the change made once that flip has been shown) and
// OUT_DIR/play.scn, the same input as a harness scenario (keyboard only, no pad),
// and OUT_DIR/probes.txt, pixels by which the replay tells one frame from the next.
// tools/autopilot/xvfb_play.sh replays the plan in the real window.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "input/DDIMdl.h"
#include "io/screen_io.h"
#include "planner.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/program/command_line.h"
#include "shell/asset_loading.h"
#include "shell/asset_table.h"
#include "shell/assets.h"
#include "shell/settings.h"
#include "stage/pacing.h"
#include "stage/script_paths.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"
#include "stagedata/stage_loader.h"

namespace {

// Every picture, for the pass that draws the frames as the window will show them.
void LoadEveryPicture() {
  const std::filesystem::path grf = plat::ProgramPath("\\data\\grf");
  for (const PictureSpec& p : mainPictures) AssetLoading::LoadPicture(assets, grf, p);
  for (int32_t i = 0; i < blastFrames; ++i)
    AssetLoading::LoadPicture(assets.SurfBlast[i], grf, BlastFile(i), blastSize, blastSize, blastKey);
  for (size_t t = 0; t < assets.SurfEnemy.size(); ++t) {
    const EnemyPictureSpec& e = enemyPictures[t / 2];
    AssetLoading::LoadPicture(assets.SurfEnemy[t], grf, e.file, e.width, e.height, e.key);
    AssetLoading::LoadPicture(assets.SurfEnemyAlt[t], grf, e.altFile, e.width, e.height, e.key);
  }
}

// One key change: from the frame after `frame` on, these keys.
struct Change {
  int32_t frame;
  int move;
};

// The frames of the plan once more, drawn as the window will show them, with the
// probes of each frame written to `file`; true when the replay clears the stage again.
bool WriteProbes(const std::filesystem::path& file, const Stage& fresh, const std::vector<Change>& plan, int32_t frame,
                 const std::function<int32_t(int32_t)>& flipAfter) {
  // Probes: for every frame a few pixels that tell it from the frames before and
  // after it, as the window shows them. A late frame can make the window skip a
  // picture; xvfb_drive.py then finds where the game really is by these pixels.
  // The stars are random in the real game: here every star slot is kept busy far
  // above the screen, so that none is drawn. The frame-rate figure (top left) and
  // the laser gauge (the graze refill is random) are left out.
  LoadEveryPicture();
  stage = fresh;  // as the program starts: a stage leaves values behind that the next one uses
  Planner::StartStage();
  for (PlayerShot& star : stage.stars) star.active = True16, star.y = -100000;
  constexpr int32_t kGrid = 2, kW = 640 / kGrid, kH = 480 / kGrid;
  std::vector<uint32_t> pics[3];
  for (auto& p : pics) p.assign(static_cast<size_t>(kW) * kH, 0);
  auto sample = [&](std::vector<uint32_t>& into) {
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x)
        into[static_cast<size_t>(y) * kW + x] = Planner::Backend().ShownRgb(x * kGrid, y * kGrid);
  };
  std::ofstream probes(file);
  size_t change = 0;
  int move = 0;
  bool done = false;
  for (int32_t n = 1; n <= frame + 1; ++n) {
    // pics[(n) % 3] gets frame n; frame n - 1 is then told from n - 2 and n.
    if (n <= frame) {
      while (change < plan.size() && plan[change].frame < n) move = plan[change++].move;
      Planner::HoldKeys(move);
      Planner::Frame(done);
      ScreenIO::Flip();
      sample(pics[n % 3]);
    }
    const int32_t k = n - 1;
    if (k < 2) continue;
    const auto& before = pics[(k - 1) % 3];
    const auto& now = pics[k % 3];
    const auto& after = pics[(k + 1) % 3];
    probes << flipAfter(k);
    int32_t found = 0;
    // A scan that starts elsewhere each frame spreads the probes over the screen.
    const size_t total = now.size(), start = (static_cast<size_t>(k) * 7919) % total;
    for (size_t i = 0; i < total && found < 24; ++i) {
      const size_t at = (start + i * 37) % total;  // 37 is prime to the size: every pixel once
      const int32_t x = static_cast<int32_t>(at % kW) * kGrid, y = static_cast<int32_t>(at / kW) * kGrid;
      if ((x < 64 && y < 12) || y > 440) continue;
      if (now[at] == before[at] || (n <= frame && now[at] == after[at])) continue;
      probes << ' ' << x << ' ' << y << ' ' << now[at];
      ++found;
    }
    probes << '\n';
  }
  std::fprintf(stderr, "probes: replay ends with score %d, cleared %d\n", stage.score, done ? 1 : 0);
  return done;
}

struct AutopilotOptions {
  std::filesystem::path out;
  int32_t lives = 9;
};

const cmdline::Program<AutopilotOptions> program{
    "varnel-autopilot",
    "OUT_DIR [--lives N]",
    {
        {"--lives", "N", "lives at the stage's start, 0 to 9 (default 9)",
         cmdline::Number<&AutopilotOptions::lives, 0, 9>},
    },
    cmdline::Once<&AutopilotOptions::out, "one OUT_DIR only">,
    "Plans a keyboard-only input that plays the shipped stage to the boss's end and writes\n"
    "OUT_DIR/plan.txt, OUT_DIR/play.scn and OUT_DIR/probes.txt.\n"};

}  // namespace

int main(int argc, char** argv) {
  AutopilotOptions o;
  if (std::optional<int> status = cmdline::Parse(program, argc, argv, o)) return *status;
  if (o.out.empty()) return cmdline::Refuse(program, "OUT_DIR is required");
  const std::filesystem::path out = o.out;
  const int32_t lives = o.lives;
  std::filesystem::create_directories(out);
  auto fresh = std::make_unique<Stage>(stage);
  Planner::SetUp(lives);
  Planner::StartStage();

  std::vector<Change> plan;
  int32_t frame = 0, bossLoadFrame = -1, lastMove = -1;
  int32_t busiestFrame = 0, busiestShots = -1, bossFightStart = -1;
  bool cleared = false;
  while (!cleared && frame < 30 * 60 * 15) {
    const int best = Planner::ChooseMove();
    if (best != lastMove) plan.push_back({frame, best}), lastMove = best;
    Planner::HoldKeys(best);
    for (int32_t f = 0; f < Planner::kStep && !cleared; ++f) {
      ++frame;
      if (Planner::Frame(cleared)) bossLoadFrame = frame;
      int32_t shots = 0;
      for (const EnemyShot& s : stage.enemyShots) shots += s.active != 0;
      if (stage.bossPhase == 0 && stage.bossEntering == 0 && shots > busiestShots)
        busiestShots = shots, busiestFrame = frame;
      if (stage.bossPhase != 0 && bossFightStart < 0) bossFightStart = frame;
    }
    if (stage.livesLeft < 0) break;
    if (frame % 300 == 0)
      std::fprintf(stderr, "frame %d lives %d shield %d power %d score %d boss %d\n", frame, stage.livesLeft,
                   stage.shieldLevel, stage.shotPower, stage.score, stage.enemies[kBossSlot].hp);
  }
  std::fprintf(stderr, "end: frame %d cleared %d lives %d score %d boss loaded in frame %d\n", frame, cleared ? 1 : 0,
               stage.livesLeft, stage.score, bossLoadFrame);

  // Flips from the stage's entry: 1 the loading screen, n + 1 frame n; the frame
  // that loads the boss shows the loading screen once more.
  std::function<int32_t(int32_t)> flipAfter = [&](int32_t n) {
    return n + 1 + (bossLoadFrame > 0 && n >= bossLoadFrame ? 1 : 0);
  };
  // Pictures at every 500th flip: xvfb_drive.py takes the same ones from the real
  // window, and the two must show the same frame (only the random stars differ).
  constexpr int32_t kCheckEvery = 500;
  std::ofstream planFile(out / "plan.txt");
  // Moments worth a picture: the most enemy shots on screen before the boss, the
  // boss fight 300 frames in, and the last frame.
  planFile << "# busy " << flipAfter(busiestFrame) << " shots " << busiestShots << "\n"
           << "# boss " << flipAfter(bossFightStart + 300) << "\n"
           << "# end " << flipAfter(frame) << " cleared " << (cleared ? 1 : 0) << " lives " << stage.livesLeft
           << " score " << stage.score << "\n"
           << "# check " << kCheckEvery << "\n";
  std::ofstream scn(out / "play.scn");
  scn << "# Keyboard only: Z held, the ship steered by the arrows. Made by varnel-autopilot.\n"
      << "wait screen title\nwait ms 100\ndown Z\nwait screen stage 5000\n";
  int32_t shown = 0, nextCheck = kCheckEvery;
  for (const Change& c : plan) {
    const int32_t at = flipAfter(c.frame);
    for (; nextCheck <= at; nextCheck += kCheckEvery) {
      if (nextCheck > shown) scn << "wait flips " << (nextCheck - shown) << " 60000\n";
      scn << "shot check_" << nextCheck << ".png\n";
      shown = nextCheck;
    }
    planFile << at << ' ' << Planner::KeyNames(c.move) << '\n';
    if (at > shown) scn << "wait flips " << (at - shown) << " 60000\n";
    scn << "up UP DOWN LEFT RIGHT\n";
    const std::string names = Planner::KeyNames(c.move).substr(1);
    if (!names.empty()) scn << "down" << names << '\n';
    shown = at;
  }
  scn << "wait screen results 600000\nshot clear.png\nexpect stageCleared == -1\nstate final.json\n";
  if (!cleared) return 1;

  const bool replayed = WriteProbes(out / "probes.txt", *fresh, plan, frame, flipAfter);
  return replayed ? 0 : 1;
}
