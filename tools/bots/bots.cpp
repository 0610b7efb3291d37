// varnel-bots: plays the stage headless with bots of several skills and prints
// what they meet: when each loses its first life, when its game ends (game over
// or clear), how long the boss takes, how quiet the stage gets, how many enemy
// shots are on screen in every 10 s, and when each hit on the ship came. Run it
// again after any change to the stage.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "planner.h"
#include "platform/program/command_line.h"
#include "shell/assets.h"
#include "stage/enemy_rules.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace {

constexpr int32_t kFps = 30;
constexpr int32_t kWindow = 10 * kFps;     // the shot table's rows
constexpr int32_t kRandomStep = kFps / 2;  // the random bot's new direction
// The park bot stands 2 px left of the planner's spot under the square, where the
// right-hand piercing side shot of power 20 and more also meets the square.
constexpr double kParkShift = 2;

struct Bot {
  std::string kind;  // idle, random, skilled, park
  uint32_t seed = 0;
  std::string Name() const { return kind == "random" ? "random " + std::to_string(seed) : kind; }
};

// A hit on the ship: the stage time, and whether it took a life or a shield level.
struct Hit {
  double at = 0;
  bool life = false;
};

struct Figures {
  const char* firstCause = "";
  double firstLoss = -1, gameOver = -1, clear = -1, bossFight = -1, bossTime = -1;
  int32_t continues = 0, lastFrame = 0, bossHpLeft = 0;
  double longestGap = 0, longestGapAt = 0, quietBeforeBoss = -1;
  int32_t powerAtEnd = 0, attackAtEnd = 0, powerAtBoss = -1, attackAtBoss = -1;
  std::vector<double> shotSum;
  std::vector<int32_t> shotMost, windowFrames;
  std::vector<Hit> hits;
};

double Seconds(int32_t frame) { return frame / static_cast<double>(kFps); }

bool OnScreen(const Enemy& e) {
  if (e.active == 0) return false;
  const auto& size = assets.EnemySize[e.type];
  return e.x + size.width > 0 && e.x < StageRules::kPlayfieldWidth && e.y + size.height > 0 &&
         e.y < StageRules::kPlayfieldHeight;
}

int32_t EnemiesOnScreen() {
  int32_t n = 0;
  for (int32_t i = 0; i < kBossSlot; ++i) n += OnScreen(stage.enemies[i]);
  return n;
}

// What most likely took the life just lost: an enemy's body near the ship's hit
// point (it has moved on by at most a few pixels since), else a shot.
const char* Cause() {
  const double hx = stage.playerX + stage.hitOffsetX, hy = stage.playerY + stage.hitOffsetY;
  for (int32_t i = 0; i < kBossSlot; ++i) {
    const Enemy& e = stage.enemies[i];
    const auto& size = assets.EnemySize[e.type];
    if (e.active != 0 && e.x - 6 <= hx && hx <= e.x + size.width + 6 && e.y - 6 <= hy && hy <= e.y + size.height + 6)
      return "body";
  }
  const Enemy& boss = stage.enemies[kBossSlot];
  if (boss.active != 0 && stage.bossPhase != 0 && hx >= boss.x && hx <= boss.x + 222 && hy >= boss.y &&
      hy <= boss.y + 221)
    return "boss";
  return "shot";
}

int32_t ShotsOnScreen() {
  int32_t n = 0;
  for (const EnemyShot& s : stage.enemyShots) n += s.active != 0;
  return n;
}

// Moves the script to its last row, so that the boss script loads in the next frame.
void SkipToBoss() {
  int32_t last = -1;
  while (last + 1 < kStageRows && stage.stageTable[last + 1][0] != 0) ++last;
  stage.scriptCursor = last;
  if (last >= 0) stage.stageFrame = stage.stageTable[last][0];
}

struct Level {
  bool set = false;
  int32_t power = 5, attack = 1;
};

struct BotOptions {
  std::string bots, folder;
  int32_t seeds = 6, lives = 4, continues = 0, minutes = 12;
  Level level;
};

Figures Play(const Bot& bot, const Stage& fresh, const BotOptions& o) {
  stage = fresh;  // as the program starts: a stage leaves values behind that the next one uses
  Planner::StartStage(o.folder);
  const Level& level = o.level;
  if (level.set) {
    SkipToBoss();
    stage.shotPower = level.power;
    stage.attackLevel = level.attack;
  }
  std::mt19937 random(bot.seed);
  std::uniform_int_distribution<int> pick(0, 8);
  Figures f;
  int32_t frame = 0, lives = stage.livesLeft, shield = stage.shieldLevel, lastEnemy = -1, bossEnter = -1,
          fightStart = -1;
  int move = 0;
  bool cleared = false;
  while (!cleared && frame < o.minutes * 60 * kFps) {
    const bool fire = bot.kind != "idle";
    if (bot.kind == "skilled" && frame % Planner::kStep == 0) move = Planner::ChooseMove();
    if (bot.kind == "random" && frame % kRandomStep == 0) move = Planner::kMoves[pick(random)];
    if (bot.kind == "park") {
      const double dx = Planner::TargetX() - kParkShift - stage.playerX;
      move = (dx > 3 ? Planner::R : dx < -3 ? Planner::L : 0) | (stage.playerY < 392 ? Planner::D : 0);
      stage.invulnTimer = 2;
    }
    Planner::HoldKeys(move, fire);
    Planner::Frame(cleared);
    ++frame;

    const bool inStage = stage.bossEntering == 0 && stage.bossPhase == 0;
    if (inStage) {
      if (EnemiesOnScreen() > 0) {
        if (lastEnemy >= 0 && Seconds(frame - lastEnemy - 1) > f.longestGap)
          f.longestGap = Seconds(frame - lastEnemy - 1), f.longestGapAt = Seconds(lastEnemy);
        lastEnemy = frame;
      }
    } else if (bossEnter < 0) {
      bossEnter = frame;
      if (lastEnemy >= 0) f.quietBeforeBoss = Seconds(frame - lastEnemy - 1);
    }
    if (stage.bossPhase != 0 && fightStart < 0) {
      fightStart = frame, f.bossFight = Seconds(frame);
      f.powerAtBoss = stage.shotPower, f.attackAtBoss = stage.attackLevel;
    }

    const size_t w = static_cast<size_t>((frame - 1) / kWindow);
    if (f.shotSum.size() <= w) f.shotSum.resize(w + 1), f.shotMost.resize(w + 1), f.windowFrames.resize(w + 1);
    const int32_t shots = ShotsOnScreen();
    f.shotSum[w] += shots;
    f.shotMost[w] = std::max(f.shotMost[w], shots);
    f.windowFrames[w] += 1;

    if (stage.livesLeft < lives && f.firstLoss < 0) f.firstLoss = Seconds(frame), f.firstCause = Cause();
    // A hit takes a shield level when there is one, else a life; the boss's body
    // takes a level a frame.
    for (int32_t n = stage.shieldLevel; n < shield; ++n) f.hits.push_back({Seconds(frame), false});
    for (int32_t n = stage.livesLeft; n < lives; ++n) f.hits.push_back({Seconds(frame), true});
    lives = stage.livesLeft, shield = stage.shieldLevel;
    if (stage.livesLeft < 0) {
      if (f.continues >= o.continues) {
        f.gameOver = Seconds(frame);
        break;
      }
      f.continues += 1;
      StageSteps::ContinueResets();
      lives = stage.livesLeft;
    }
  }
  if (cleared) {
    f.clear = Seconds(frame);
    if (fightStart >= 0) f.bossTime = Seconds(frame - fightStart);
  }
  f.lastFrame = frame;
  f.bossHpLeft = stage.enemies[kBossSlot].hp;
  f.powerAtEnd = stage.shotPower;
  f.attackAtEnd = stage.attackLevel;
  return f;
}

std::string Time(double s) {
  if (s < 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= list.size()) {
    const size_t comma = std::min(list.find(',', at), list.size());
    out.push_back(list.substr(at, comma - at));
    at = comma + 1;
  }
  return out;
}

const char* const kNotes =
    "Plays the stage headless (ship A; times are stage time, 30 frames a second) with\n"
    "each bot of LIST (comma-separated; default idle,random,skilled):\n"
    "  idle     touches nothing: no fire, no movement\n"
    "  random   holds fire and takes one of the nine directions at random every\n"
    "           half second; one run for each of the seeds 1 to N\n"
    "  skilled  holds fire and steers by the look-ahead planner of varnel-autopilot\n"
    "           (no laser, no charged shot)\n"
    "  park     holds fire under the boss's square and ignores every hit (the ship\n"
    "           is kept invulnerable): the boss's hit points against raw damage\n"
    "\n"
    "For each run: the stage time of the first life lost (and what most likely took\n"
    "it: an enemy's body, the boss or a shot), of the game over or the clear, the\n"
    "start of the boss fight and how long the boss took, the boss's hit points left,\n"
    "the longest stretch without an enemy on screen (and when it began), the quiet\n"
    "before the boss, power/attack when the boss fight began and at the end; then\n"
    "the stage time of every hit on the ship (L when it took a life, S a shield\n"
    "level), and the enemy shots on screen (mean/most) in every 10 s.\n"
    "\n"
    "After changing the stage: python3 tools/stagegen/stagegen.py, cmake --build build\n"
    "(which enciphers data/*.txt into build/bin/data), then build/bin/varnel-bots.\n";

const cmdline::Program<BotOptions> program{
    "varnel-bots",
    "[--bots LIST] [--seeds N] [--lives N] [--continues N] [--minutes N] [--boss LEVEL] [--stage-scripts DIR]",
    {
        {"--bots", "LIST", "idle, random, skilled, park, comma-separated",
         [](BotOptions& o, const std::string& v) -> std::string {
           for (const std::string& kind : Split(v))
             if (kind != "idle" && kind != "random" && kind != "skilled" && kind != "park")
               return "names no bot called " + kind + " (idle, random, skilled, park)";
           o.bots = v;
           return "";
         }},
        {"--seeds", "N", "runs of the random bot, seeds 1 to N (default 6)",
         cmdline::Number<&BotOptions::seeds, 1, 1000>},
        {"--lives", "N", "the settings' \"Life\", 0 to 9 (default 4, as a new player has it)",
         cmdline::Number<&BotOptions::lives, 0, 9>},
        {"--continues", "N", "continues a bot may take before its game is over (default 0)",
         cmdline::Number<&BotOptions::continues, 0, 99>},
        {"--minutes", "N", "stops a run that has not ended after N minutes of stage time (default 12)",
         cmdline::Number<&BotOptions::minutes, 1, 60>},
        {"--boss", "LEVEL",
         "start at the boss: full (power 30, attack 10), level1 (power 5, attack 1) or POWER,ATTACK; "
         "bots default to skilled,park",
         [](BotOptions& o, const std::string& v) -> std::string {
           o.level.set = true;
           if (v == "full") {
             o.level.power = 30, o.level.attack = 10;
             return "";
           }
           if (v == "level1") {
             o.level.power = 5, o.level.attack = 1;
             return "";
           }
           const auto parts = Split(v);
           long power = 0, attack = 0;
           if (parts.size() != 2 || !cmdline::ReadInteger(parts[0], 5, 30, power) ||
               !cmdline::ReadInteger(parts[1], 1, 10, attack))
             return "takes full, level1 or POWER,ATTACK (5..30, 1..10)";
           o.level.power = static_cast<int32_t>(power), o.level.attack = static_cast<int32_t>(attack);
           return "";
         }},
        {"--stage-scripts", "DIR", "play DIR/1.std and DIR/1.bsd (enciphered) instead of the program's data",
         cmdline::Keep<&BotOptions::folder>},
    },
    nullptr,
    kNotes};

}  // namespace

int main(int argc, char** argv) {
  BotOptions o;
  if (std::optional<int> status = cmdline::Parse(program, argc, argv, o)) return *status;
  std::string botList = o.bots;
  const int32_t seeds = o.seeds, lives = o.lives, continues = o.continues;
  const Level level = o.level;
  if (botList.empty()) botList = level.set ? "skilled,park" : "idle,random,skilled";
  std::vector<Bot> bots;
  for (const std::string& kind : Split(botList)) {
    if (kind == "random") {
      for (int32_t s = 1; s <= seeds; ++s) bots.push_back({kind, static_cast<uint32_t>(s)});
    } else {
      bots.push_back({kind, 0});
    }
  }

  const auto fresh = std::make_unique<Stage>(stage);
  Planner::SetUp(lives);
  std::vector<Figures> figures;
  if (level.set) std::printf("from the boss, power %d, attack %d; ", level.power, level.attack);
  std::printf("lives %d, continues %d\n", lives, continues);
  std::printf("%-10s %-16s %-18s %11s %10s %9s %12s %12s %7s %6s\n", "bot", "first loss", "end", "boss fight",
              "boss took", "boss hp", "longest gap", "before boss", "at boss", "at end");
  for (const Bot& bot : bots) {
    figures.push_back(Play(bot, *fresh, o));
    const Figures& f = figures.back();
    std::string end = f.clear >= 0      ? "clear " + Time(f.clear)
                      : f.gameOver >= 0 ? "game over " + Time(f.gameOver)
                                        : "stopped " + Time(Seconds(f.lastFrame));
    if (f.continues) end += " (" + std::to_string(f.continues) + " cont.)";
    char gap[40], atBoss[16] = "-";
    if (f.powerAtBoss >= 0) std::snprintf(atBoss, sizeof atBoss, "%d/%d", f.powerAtBoss, f.attackAtBoss);
    std::snprintf(gap, sizeof gap, "%.1f s@%.0f", f.longestGap, f.longestGapAt);
    const std::string loss = Time(f.firstLoss) + (f.firstLoss >= 0 ? std::string(" ") + f.firstCause : "");
    std::printf("%-10s %-16s %-18s %11s %10s %9d %12s %12s %7s %3d/%-2d\n", bot.Name().c_str(), loss.c_str(),
                end.c_str(), Time(f.bossFight).c_str(), Time(f.bossTime).c_str(), f.bossHpLeft, gap,
                Time(f.quietBeforeBoss).c_str(), atBoss, f.powerAtEnd, f.attackAtEnd);
    std::fflush(stdout);
  }
  std::vector<double> randomLosses;
  for (size_t b = 0; b < bots.size(); ++b)
    if (bots[b].kind == "random") randomLosses.push_back(figures[b].firstLoss < 0 ? 1e9 : figures[b].firstLoss);
  if (!randomLosses.empty())
    std::printf("random: first life lost at the median %s (%zu seeds; a run that never lost one counts as last)\n",
                Time(Median(randomLosses)).c_str(), randomLosses.size());

  std::printf("\nhits on the ship, stage time (L a life lost, S a shield level)\n");
  for (size_t b = 0; b < bots.size(); ++b) {
    std::printf("%-10s", bots[b].Name().c_str());
    for (const Hit& h : figures[b].hits) std::printf(" %.1f %c", h.at, h.life ? 'L' : 'S');
    std::printf("%s\n", figures[b].hits.empty() ? " -" : "");
  }

  std::printf("\nenemy shots on screen, mean/most, every 10 s of stage time\n%-8s", "time");
  size_t windows = 0;
  for (size_t b = 0; b < bots.size(); ++b) {
    std::printf(" %9s", bots[b].Name().c_str());
    windows = std::max(windows, figures[b].shotSum.size());
  }
  std::printf("\n");
  for (size_t w = 0; w < windows; ++w) {
    char when[16];
    std::snprintf(when, sizeof when, "%zu-%zu", w * 10, w * 10 + 10);
    std::printf("%-8s", when);
    for (const Figures& f : figures) {
      if (w >= f.shotSum.size()) {
        std::printf(" %9s", "");
        continue;
      }
      char cell[24];
      std::snprintf(cell, sizeof cell, "%.1f/%d", f.shotSum[w] / f.windowFrames[w], f.shotMost[w]);
      std::printf(" %9s", cell);
    }
    std::printf("\n");
  }
  return 0;
}
