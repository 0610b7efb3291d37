// The start-up log as the window shows it at its end (the frame that the logo
// replaces): compared pixel for pixel with the expected lines printed afresh,
// so a wrong text, line, colour or number of progress dots shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"
#include "shell/RunStartup.h"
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
    for (int i = 0; i < 36 + 30 + 2 + 2 + 1 + 20; ++i) d += ".";   // pictures, blasts, bosses, re-keys, zako, enemies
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
      {150, std::string(3 + 200, '.')},   // the shot, two charge sounds, then 200 shared entries
      {165, std::string(101, ' ') + "/"},
      {165, std::string(1 + 201, '.')},
      {180, "BGM他Waveを読み込んでいます"},
      {195, "DirectSoundBuffer準備完了"},
      {210, "最終調整中"},
      {225, "プログラム内データの全初期化完了、起動します....."},
  };
}

class StartupLog : public ::testing::TestWithParam<int> {};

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
  } catch (const shelltest::ScreenReached&) {
    reached = true;
  }
  ASSERT_TRUE(reached);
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

}  // namespace
