// The real audio path: SDL's disk driver stands in for a sound card, and what
// it writes must be the mixed wave. Without any driver the start fails cleanly.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "input_test_backend.h"
#include "platform/sdl/sdl_io.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound_buffer.h"
#include "platform/sound/sound_wav.h"
#include "sound_test_wave.h"

namespace {

namespace fs = std::filesystem;

std::vector<int16_t> ReadRaw(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  return s;
}

TEST(AudioDevice, DiskDriverReceivesTheMixedSound) {
  const fs::path dir = sound_test::MakeTempDir();
  ASSERT_FALSE(dir.empty()) << "no temporary folder for the driver's file";
  const fs::path raw = dir / "out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);

  testing_backend::TestBackend backend;
  plat::InstallBackend(&backend);
  plat::SoundMixer mixer;
  ASSERT_TRUE(plat::SdlStartAudio(mixer)) << SDL_GetError();
  const plat::MixFormat f = mixer.Format();
  EXPECT_GT(f.freq, 0);

  // 0x90 is 16 steps above silence: 4096 in 16 bits, on every channel.
  const fs::path wave = sound_test::WriteWave(dir / "hit.wav", std::vector<uint8_t>(1102, 0x90));
  plat::SdlLockAudio();
  auto buffer = std::make_shared<plat::MixerSoundBuffer>(mixer, plat::LoadWaveFile(wave.string(), f));
  plat::SdlUnlockAudio();
  buffer->Play(0, "SndHit");

  // Wait (bounded) until the voice has played out, then for the driver to write it.
  auto playing = [&] {
    plat::SdlLockAudio();
    const bool p = mixer.IsPlaying(buffer->Voice());
    plat::SdlUnlockAudio();
    return p;
  };
  for (int i = 0; i < 3000 && playing(); ++i) SDL_Delay(1);
  EXPECT_FALSE(playing());
  EXPECT_EQ(mixer.Position(buffer->Voice()), 0);  // ended and rewound
  SDL_Delay(100);
  plat::SdlStopAudio();

  const std::vector<int16_t> s = ReadRaw(raw);
  size_t loud = 0;
  for (int16_t v : s) loud += (v > 3800 && v < 4400) ? 1 : 0;
  // About 0.1 s of the sound on every channel reached the device.
  const size_t want = static_cast<size_t>(1102) * f.freq / 11025 * f.channels;
  EXPECT_GT(loud, want * 9 / 10) << "of " << s.size() << " samples written";
  EXPECT_LT(loud, want * 11 / 10 + 64);
  buffer.reset();
  plat::InstallBackend(nullptr);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  fs::remove_all(dir);
}

TEST(AudioDevice, NoDriverMeansNoAudio) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing_backend::TestBackend backend;
  plat::InstallBackend(&backend);
  plat::SoundMixer mixer;
  EXPECT_FALSE(plat::SdlStartAudio(mixer));
  plat::InstallBackend(nullptr);
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
