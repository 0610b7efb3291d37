// The start-up log as the window shows it at its end (the frame that the logo
// replaces): compared pixel for pixel with the expected lines printed afresh,
// so a wrong text, line, colour or number of progress dots shows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "shell/RunStartup.h"

namespace {

struct LogoReached {};

// Keeps the last frame shown, as 0xRRGGBB, and stops the run when the logo is entered.
class FrameBackend final : public plat::Backend {
 public:
  std::vector<uint32_t> shown = std::vector<uint32_t>(640 * 480, 0);
  int presents = 0;

  void Present(SDL_Surface* f) override {
    ++presents;
    const int bpp = f->format->BitsPerPixel;
    for (int y = 0; y < 480 && y < f->h; ++y)
      for (int x = 0; x < 640 && x < f->w; ++x) {
        const uint8_t* p = static_cast<const uint8_t*>(f->pixels) + y * f->pitch + x * f->format->BytesPerPixel;
        uint32_t raw = p[0];
        if (bpp >= 16) raw |= uint32_t{p[1]} << 8;
        if (bpp >= 24) raw |= uint32_t{p[2]} << 16;
        const pal::Rgb c = pal::FromRaw(raw, bpp);
        shown[y * 640 + x] = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
      }
  }
  void RepresentLast() override {}
  void ShowWindow() override {}
  int32_t WindowHandle() override { return 1; }
  void PumpEvents() override {}
  void Wait() override { ++ms; }
  uint32_t Ticks() override { return ms; }
  void CountPoll() override {}
  void ReadKeyboard(uint8_t state[256]) override { std::memset(state, 0, 256); }
  bool StartAudio(plat::Mixer&) override { return false; }
  void LockAudio() override {}
  void UnlockAudio() override {}
  void LogSound(const char*, const char*, int32_t) override {}
  void MessageBox(const std::string&, const std::string&) override {}
  void ScreenChanged(const char* current) override {
    if (current && std::string(current) == "logo") throw LogoReached{};
  }
  [[noreturn]] void EndProcess(int status) override { std::exit(status); }

  uint32_t ms = 0;
};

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
  static FrameBackend backend;
  plat::InstallBackend(&backend);
  const auto dir = std::filesystem::temp_directory_path() / ("varnel-startup-log-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "settings.ini") << "[Varnel]\nbit=" << GetParam() << "\n";
  plat::pathOverrides().settingsFile = dir / "settings.ini";

  bool reached = false;
  try {
    RunStartup();
  } catch (const LogoReached&) {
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

  int differing = 0;
  for (size_t i = 0; i < want.size(); ++i) differing += game[i] != want[i];
  EXPECT_EQ(differing, 0) << "pixels that differ from the expected log";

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
  int below = 0;
  for (int y = 245; y < 480; ++y)
    for (int x = 0; x < 640; ++x) below += game[y * 640 + x] != 0;
  EXPECT_EQ(below, 0);
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Depths, StartupLog, ::testing::Values(16));

}  // namespace
