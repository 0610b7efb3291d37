// Writes the rules that the stage generator shares with the game, read from the
// game's own headers, as a small JSON table: stagegen.py reads it, so a rule
// changed in the game changes the generator's paths too.
//     stagegen-rules OUT
#include <cstdio>

#include "shell/asset_table.h"
#include "stage/enemy_rules.h"
#include "stage/fire_patterns.h"
#include "stage/stage_state.h"

namespace {

// The first pattern number that fires `volley`.
int32_t PatternOf(StageRules::Volley volley) {
  for (size_t p = 0; p < StageRules::firePatterns.size(); ++p)
    if (StageRules::firePatterns[p].volley == volley) return static_cast<int32_t>(p);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: stagegen-rules OUT\n", stderr);
    return 2;
  }
  FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::fprintf(stderr, "stagegen-rules: cannot write %s\n", argv[1]);
    return 1;
  }
  using namespace StageRules;
  std::fprintf(out, "{\n  \"enemySizes\": [");
  for (int32_t t = 0; t < kEnemyTypes; ++t) {
    const EnemyPictureSpec& p = enemyPictures[static_cast<size_t>(t / 2)];
    std::fprintf(out, "%s[%d, %d]", t == 0 ? "" : ", ", p.sizeWidth, p.sizeHeight);
  }
  std::fprintf(out, "],\n");
  std::fprintf(out, "  \"slowSpeed\": %g,\n  \"fastSpeed\": %g,\n  \"turnLine\": %g,\n", kSlowSpeed, kFastSpeed,
               kTurnLine);
  std::fprintf(out, "  \"playfieldWidth\": %d,\n  \"playfieldHeight\": %d,\n  \"leaveAbove\": %d,\n", kPlayfieldWidth,
               kPlayfieldHeight, kLeaveAbove);
  std::fprintf(out, "  \"bossSlot\": %d,\n", kBossSlot);
  std::fprintf(out, "  \"firstFirePattern\": %d,\n  \"lastFirePattern\": %d,\n  \"laserPattern\": %d,\n",
               kFirstFirePattern, kLastFirePattern, kLaserPattern);
  std::fprintf(out, "  \"ring71Pattern\": %d,\n", PatternOf(Volley::Ring71));
  // Frames from the pattern's row to the beam's end: the warning, then the beam
  // until its timer falls below kLaserEnd.
  std::fprintf(out, "  \"laserLife\": %d\n}\n", kLaserWarning - kLaserEnd + 1);
  return std::fclose(out) == 0 ? 0 : 1;
}
