// LoadStageScript. The deciphered text is parsed in memory and never written out:
// a scratch file in the program folder would fail in a read-only install and
// could be raced. Out of the grammar's reach (see script_parser.h): more than
// 20000 records keep the first 20000; a missing or unreadable file, after
// OpenBin's message, loads as an empty text (an empty table; for a boss script a
// header of zeros); a boss picture outside 0..5 starts the boss at y 0, as that
// picture has no height; a path ending in neither "std" nor "bsd" loads as a
// stage script without the loading screen.
#include "stagedata/stage_loader.h"

#include <cstring>

#include "devices/devices.h"
#include "io/screen_io.h"
#include "platform/dx.h"
#include "shell/assets.h"
#include "stage/stage_state.h"
#include "stagedata/BinAngsDL.h"
#include "stagedata/script_parser.h"

namespace {

constexpr int32_t kLoadingFontSize = 35;
constexpr int32_t kWindowFontSize = 9;
constexpr int32_t kLoadingTextX = 180, kLoadingTextY = 220;

// The boss starts just above the screen, at its header's x and with its hit points.
void ApplyBossHeader(const ScriptParser::Header& header) {
  stage.bossPicture = header.values[0];
  stage.bossMaxHp = header.values[1];
  stage.bossTargetY = header.values[3];
  int32_t height = 0;
  if (stage.bossPicture >= 0 && stage.bossPicture < static_cast<int32_t>(assets.BossRect.size()))
    height = assets.BossRect[stage.bossPicture].Bottom;
  Enemy& boss = stage.enemies[kBossSlot];
  boss.x = header.values[2];
  boss.y = -height;
  boss.hp = header.values[1];
  boss.active = True16;
}

}  // namespace

void ShowLoadingScreen() {
  // Only once the display exists: tests and tools load scripts without one.
  if (!devices.SurfBack) return;
  ScreenIO::SelectFont(kLoadingFontSize);
  ScreenIO::Back().SetForeColor(ScreenIO::kRed);
  // An empty backdrop entry simply draws nothing.
  ScreenIO::CopyWhole(assets.SurfBackdrop, dx::DDBLTFAST_NOCOLORKEY);
  ScreenIO::Back().DrawText(kLoadingTextX, kLoadingTextY, "Now Loading!", false);
  if (devices.SurfPrimary) ScreenIO::Flip();
  ScreenIO::SelectFont(kWindowFontSize);
}

void LoadStageScript(const std::string& path) {
  // One clear of the whole table (about 1 MB), not 20001 of a row each.
  std::memset(stage.stageTable.data(), 0, sizeof stage.stageTable);
  const ScriptParser::Kind kind = ScriptParser::KindOfPath(path);
  if (kind == ScriptParser::Kind::Stage) ShowLoadingScreen();

  BinAngsDL& bin = SharedBinAngsDL();
  std::string enciphered = bin.OpenBin(path);
  const std::string text = BinAngs::HexToBytes(bin.Hukgs(enciphered));

  const bool boss = kind == ScriptParser::Kind::Boss;
  const ScriptParser::Summary summary = ScriptParser::Parse(text, boss, stage.stageTable);
  if (boss) ApplyBossHeader(summary.header);
  stage.stageFrame = 0;
}
