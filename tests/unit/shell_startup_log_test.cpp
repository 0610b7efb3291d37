// The start-up log as the window shows it at its end (the frame that the logo
// replaces): compared pixel for pixel with the expected lines printed afresh,
// so a wrong text, line, colour or number of progress dots shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"
#include "shell/RunStartup.h"
#include "shell/asset_loading.h"
#include "shell/asset_table.h"
#include "shell/assets.h"
#include "process_state.h"
#include "shell_frame_backend.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000;

struct Line {
  int32_t y;
  std::string text;
  bool red = false;
};

// The log's lines as a player without a pad sees them.
std::vector<Line> ExpectedLines() {
  const std::string dots = [] {
    std::string d;
    for (int i = 0; i < 36 + 30 + 2 + 2 + 1 + 20; ++i) d += ".";  // pictures, blasts, bosses, re-keys, zako, enemies
    return d;
  }();
  return {
      {0, "DirectX7を初期化しました"},
      {15, "DirectDraw7を初期化しました"},
      {30, "DirectDrawSurfaceの読み込み準備完了"},
      {45, "DirectInputの初期化完了"},
      {60, "キーボードの認識完了"},
      {75, "ゲームパッドを発見できませんでした", true},
      {90, "DirectDrawSurfaceにビットマップを読み込み中" + dots},
      {105, "ビットマップの読み込み完了"},
      {120, "DirectSoundの初期化完了"},
      {135, "DirectSoundBufferにWaveファイルを読み込み中"},
      {150, std::string(100, ' ') + "/"},
      {150, std::string(3 + 200, '.')},  // the shot, two charge sounds, then 200 shared entries
      {165, std::string(101, ' ') + "/"},
      {165, std::string(1 + 201, '.')},
      {180, "BGM他Waveを読み込んでいます"},
      {195, "DirectSoundBuffer準備完了"},
      {210, "最終調整中"},
      {225, "プログラム内データの全初期化完了、起動します....."},
  };
}

// Each start-up begins as in a fresh process: no overrides but those set here, empty tables.
class StartupLog : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { testsupport::FreshShellState(); }
  void TearDown() override { testsupport::FreshShellState(); }
  testsupport::NoPathOverrides paths_;
};

TEST_P(StartupLog, FinalFrameShowsTheExpectedLines) {
  static shelltest::FrameBackend backend;
  backend.stopAt = "logo";
  plat::InstallBackend(&backend);
  const auto dir = std::filesystem::temp_directory_path() / ("varnel-startup-log-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "settings.ini") << "[Varnel]\nbit=" << GetParam() << "\n";
  plat::pathOverrides().settingsFile = dir / "settings.ini";

  bool reached = false;
  try {
    RunStartup();
  } catch (const shelltest::ScreenReached&) { reached = true; }
  ASSERT_TRUE(reached) << "the start-up never reached the logo";
  const std::vector<uint32_t> game = backend.shown;

  // The same lines printed into the (now cleared) log canvas.
  plat::ClearLog();
  for (const Line& l : ExpectedLines()) {
    plat::SetLogColor(l.red ? 0x0000FF : 0xFFFFFF);
    plat::SetXY(0, l.y);
    plat::PrintOn(l.text);
  }
  const std::vector<uint32_t>& want = backend.shown;

  EXPECT_EQ(shelltest::Differing(game, want), 0) << "pixels that differ from the expected log";

  // Every line is there, in its colour, and nothing lies below the last one.
  for (const Line& l : ExpectedLines()) {
    int lit = 0, offColour = 0;
    for (int y = l.y; y < l.y + 15; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint32_t c = game[y * 640 + x];
        if (c == 0) continue;
        ++lit;
        // At 16 bits the edges are smoothed: only the brightest pixels are tested for their hue.
        if ((c == kWhite || c == kRed) && c != (l.red ? kRed : kWhite)) ++offColour;
      }
    EXPECT_GT(lit, 20) << "line at y " << l.y;
    EXPECT_EQ(offColour, 0) << "line at y " << l.y;
  }
  EXPECT_EQ(shelltest::LitRows(game, 245, 480), 0) << "nothing below the last line";
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Depths, StartupLog, ::testing::Values(8, 16));

// Runs the start-up up to the logo with the pictures and waves of this program folder
// (or of another one), at 8 bits.
void StartUpTo(const std::filesystem::path* programFolder) {
  static shelltest::FrameBackend backend;
  backend.stopAt = "logo";
  plat::InstallBackend(&backend);
  const auto dir = std::filesystem::temp_directory_path() / ("varnel-startup-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  plat::pathOverrides().settingsFile = dir / "settings.ini";
  if (programFolder) plat::pathOverrides().programFolder = *programFolder;
  EXPECT_THROW(RunStartup(), shelltest::ScreenReached);
  std::filesystem::remove_all(dir);
}

std::vector<const dx::SurfacePtr*> TableSlots() {
  std::vector<const dx::SurfacePtr*> slots;
  for (const PictureSpec& p : mainPictures) slots.push_back(&AssetLoading::PictureSlots(assets, p.entry)[p.index]);
  for (const PictureSpec& p : bossPictures) slots.push_back(&AssetLoading::PictureSlots(assets, p.entry)[p.index]);
  slots.push_back(&assets.SurfZakoRet);
  for (auto& s : assets.SurfBlast) slots.push_back(&s);
  for (auto& s : assets.SurfEnemy) slots.push_back(&s);
  for (auto& s : assets.SurfEnemyAlt) slots.push_back(&s);
  return slots;
}

class StartupAssets : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::FreshShellState(); }
  void TearDown() override { testsupport::FreshShellState(); }
  testsupport::NoPathOverrides paths_;
};

TEST_F(StartupAssets, EveryTableEntryLoadsAndTheSoundRingsShareTheirBuffer) {
  StartUpTo(nullptr);
  for (const dx::SurfacePtr* slot : TableSlots()) EXPECT_TRUE(*slot) << "a picture entry stayed empty";
  EXPECT_EQ(assets.SurfEnemy[4]->Height(), 37);  // the picture is 37 high, its size entry 27
  EXPECT_EQ(assets.EnemySize[4].height, 27);
  for (int i = 1; i < 6; ++i) EXPECT_FALSE(assets.SurfBoss[i]);
  ASSERT_TRUE(assets.SndShot[0].buffer) << "the shot wave did not load";
  for (const SoundEntry& e : assets.SndShot) EXPECT_EQ(e.buffer, assets.SndShot[0].buffer);
  ASSERT_TRUE(assets.SndSpare[0].buffer) << "the spare wave did not load";
  for (const SoundEntry& e : assets.SndSpare) EXPECT_EQ(e.buffer, assets.SndSpare[0].buffer);
  EXPECT_NE(assets.SndSpare[0].buffer, assets.SndHit.buffer);  // the same file, loaded twice
  std::set<const dx::SoundBuffer*> items;
  for (const SoundEntry& e : assets.SndItem) items.insert(e.buffer.get());
  EXPECT_EQ(items.size(), 21u);
  EXPECT_EQ(items.count(nullptr), 0u);
  for (const SoundEntry* e :
       {&assets.SndHit, &assets.SndChargeShot, &assets.SndChargeReady, &assets.SndStageMusic, &assets.SndBossMusic})
    EXPECT_TRUE(e->buffer) << e->name;
}

TEST_F(StartupAssets, AFolderWithoutDataLeavesEveryEntryEmptyAndGoesOn) {
  const auto empty = std::filesystem::temp_directory_path() / ("varnel-empty-" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty);
  StartUpTo(&empty);  // reaches the logo all the same
  for (const dx::SurfacePtr* slot : TableSlots()) EXPECT_FALSE(*slot);
  EXPECT_FALSE(assets.SndHit.buffer);
  EXPECT_FALSE(assets.SndItem[20].buffer);
  EXPECT_EQ(assets.EnemyRect[9], (Rect{0, 0, 29, 26}));  // the size tables do not depend on the files
  std::filesystem::remove_all(empty);
}

}  // namespace
