// Wave files are read and made ready for the mixer, tails included: 8-bit samples as
// SDL's converter gives them, stepped up to the device's rate by the mixer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dx.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound_wav.h"
#include "sound_test_wave.h"

namespace {

namespace fs = std::filesystem;
using sound_test::WriteWave;

class WaveFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = sound_test::MakeTempDir();
    ASSERT_FALSE(dir_.empty()) << "no temporary folder for the test waves";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// What SDL's converter makes of each 8-bit value, read from the middle of a long
// buffer, where its vector path (which carries all but a few samples) converts it.
std::vector<int16_t> SdlConverted8Bit() {
  SDL_AudioCVT cvt;
  EXPECT_EQ(SDL_BuildAudioCVT(&cvt, AUDIO_U8, 1, 11025, AUDIO_S16SYS, 1, 11025), 1);
  std::vector<Uint8> buf(static_cast<size_t>(64 + 256 + 64) * cvt.len_mult, 0x80);
  for (int u = 0; u < 256; ++u) buf[64 + u] = static_cast<Uint8>(u);
  cvt.buf = buf.data();
  cvt.len = 64 + 256 + 64;
  EXPECT_EQ(SDL_ConvertAudio(&cvt), 0);
  std::vector<int16_t> all(static_cast<size_t>(cvt.len_cvt) / 2);
  std::memcpy(all.data(), buf.data(), all.size() * 2);
  return {all.begin() + 64, all.begin() + 64 + 256};
}

TEST_F(WaveFiles, AtTheSourceRateSamplesAreWhatSdlsConverterMadeOfThem) {
  // Every 8-bit value, as a file at the mixer's own rate: the samples are SDL's own
  // conversion bit for bit (about (u - 128) * 256, scaled by 32767 / 32768).
  std::vector<uint8_t> all(256);
  for (int u = 0; u < 256; ++u) all[u] = static_cast<uint8_t>(u);
  const fs::path p = WriteWave(dir_ / "仮.wav", all);
  const plat::LoadedWave w = plat::LoadWaveFile(p.string(), plat::MixFormat{11025, 1});
  const std::vector<int16_t> sdl = SdlConverted8Bit();
  ASSERT_EQ(w.frames, 256);
  EXPECT_EQ(w.step, 1);
  EXPECT_EQ(w.samples, sdl);
  EXPECT_EQ(std::vector<int16_t>(plat::EightBitTable().begin(), plat::EightBitTable().end()), sdl);
  EXPECT_EQ(w.samples[0x80], 0);  // silence stays exact silence
  EXPECT_EQ(w.samples[0x90], 4096);
  EXPECT_EQ(w.sourceFreq, 11025);
  EXPECT_EQ(w.sourceBlockAlign, 1);
  EXPECT_EQ(w.sourceBytes, 256);
}

TEST_F(WaveFiles, ThroughTheMixerTheWholeSoundReachesTheDevice) {
  struct Case {
    int32_t freq, channels;
    int32_t step;  // 1: converted at load (SDL); above 1: stepped up by the mixer
  };
  // A short shot-like sound: 200 samples at a steady level, then silence.
  const fs::path p = WriteWave(dir_ / "shot.wav", std::vector<uint8_t>(200, 0xC0));
  for (Case c : {Case{44100, 2, 4}, Case{22050, 1, 2}, Case{11025, 2, 1}, Case{48000, 2, 1}}) {
    SCOPED_TRACE(testing::Message() << c.freq << " Hz, " << c.channels << " channels");
    const plat::LoadedWave w = plat::LoadWaveFile(p.string(), plat::MixFormat{c.freq, c.channels});
    EXPECT_EQ(w.step, c.step);
    const int32_t want = 200 * c.freq / 11025;
    EXPECT_NEAR(w.frames, want, 2);
    plat::SoundMixer m;
    m.SetOutputFormat(c.freq, c.channels);
    const int32_t v = m.AddVoice(w.samples.data(), w.frames, w.step);
    m.PlayVoice(v, false);
    std::vector<int16_t> out(static_cast<size_t>(want + 100) * c.channels);
    m.Mix(reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(out.size() * sizeof(int16_t)));
    // The level holds up to the last few frames on every channel: nothing of the tail is
    // lost; then silence.
    for (int32_t ch = 0; ch < c.channels; ++ch) {
      EXPECT_NEAR(out[static_cast<size_t>(c.channels) * 10 + ch], 0x40 << 8, 600);
      EXPECT_NEAR(out[static_cast<size_t>(w.frames - 8) * c.channels + ch], 0x40 << 8, 600);
      EXPECT_EQ(out[static_cast<size_t>(w.frames + 10) * c.channels + ch], 0);
    }
    EXPECT_FALSE(m.IsPlaying(v));
  }
}

TEST_F(WaveFiles, MissingOrBrokenFilesRaise) {
  EXPECT_THROW(plat::LoadWaveFile((dir_ / "none.wav").string(), plat::MixFormat{}), dx::DxError);
  std::ofstream(dir_ / "bad.wav") << "not a wave file";
  EXPECT_THROW(plat::LoadWaveFile((dir_ / "bad.wav").string(), plat::MixFormat{}), dx::DxError);
}

}  // namespace
