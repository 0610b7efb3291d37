// Wave files are read and converted once to the output format, tails included.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dx.h"
#include "platform/sound_wav.h"
#include "sound_test_wave.h"

namespace {

namespace fs = std::filesystem;
using sound_test::WriteWave;

class WaveFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = sound_test::MakeTempDir();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(WaveFiles, AtTheSourceRateSamplesKeepTheirValues) {
  // 8-bit samples are unsigned around 0x80; the mixer's are signed 16-bit.
  const fs::path p = WriteWave(dir_ / "仮.wav", {0x80, 0xFF, 0x00, 0x90, 0x80});
  const plat::LoadedWave w = plat::LoadWaveFile(p.string(), plat::MixFormat{11025, 1});
  ASSERT_EQ(w.frames, 5);
  const int32_t want[5] = {0, 32512, -32768, 4096, 0};  // (u - 128) * 256, give or take SDL's float step
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(w.samples[i], want[i], 1) << i;
  EXPECT_EQ(w.samples[0], 0);  // silence stays exact silence
  EXPECT_EQ(w.sourceFreq, 11025);
  EXPECT_EQ(w.sourceBlockAlign, 1);
  EXPECT_EQ(w.sourceBytes, 5);
}

TEST_F(WaveFiles, ConversionToTheDeviceKeepsTheWholeSound) {
  struct Case {
    int32_t freq, channels;
  };
  // A short shot-like sound: 200 samples at a steady level.
  const fs::path p = WriteWave(dir_ / "shot.wav", std::vector<uint8_t>(200, 0xC0));
  for (Case c : {Case{44100, 2}, Case{48000, 2}, Case{22050, 1}}) {
    const plat::LoadedWave w = plat::LoadWaveFile(p.string(), plat::MixFormat{c.freq, c.channels});
    const int32_t want = 200 * c.freq / 11025;
    EXPECT_NEAR(w.frames, want, 2) << c.freq << " gave " << w.frames;
    ASSERT_EQ(w.samples.size(), static_cast<size_t>(w.frames) * c.channels);
    // The level holds up to the last few frames: nothing of the tail is lost.
    const int16_t late = w.samples[static_cast<size_t>(w.frames - 8) * c.channels];
    EXPECT_NEAR(late, 0x40 << 8, 600) << c.freq;
  }
}

TEST_F(WaveFiles, MissingOrBrokenFilesRaise) {
  EXPECT_THROW(plat::LoadWaveFile((dir_ / "none.wav").string(), plat::MixFormat{}), dx::DxError);
  std::ofstream(dir_ / "bad.wav") << "not a wave file";
  EXPECT_THROW(plat::LoadWaveFile((dir_ / "bad.wav").string(), plat::MixFormat{}), dx::DxError);
}

}  // namespace
