// DSMdl and the sound entries over the real buffers and a mixer without a
// device: error traps, shared buffers, separate item buffers and the log.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "input_test_backend.h"
#include "platform/dx_factories.h"
#include "platform/sound/sound_buffer.h"
#include "platform/sound/sound_device.h"
#include "sound/DSMdl.h"
#include "sound_test_wave.h"

namespace {

namespace fs = std::filesystem;

// Checks that DSMdl::InitDS and DSMdl::LoadWave trap failures, and that sound entries drive real
// mixer voices correctly. The fixture puts a SoundRoot in the global devices, InitDS gets its
// sound object through that root, and LoadWave then fills an entry's buffer, so InitDS has to come
// first. Time passes only when a test calls AdvanceSourceSamples or Mix, which makes each position
// exact. Results are read from the mixer's voices and from the calls logged in the test backend.
class SoundRoot final : public dx::DirectX7 {
 public:
  plat::SoundMixer* mixer = nullptr;  // null: no audio device
  std::shared_ptr<dx::DirectDraw> DirectDrawCreate(const std::string&) override { return nullptr; }
  std::shared_ptr<dx::DirectSound> DirectSoundCreate(const std::string&) override {
    // The mixer pointer is read on each call, so a test can take the audio device away or give it
    // back between two InitDS calls.
    if (!mixer) throw dx::DxError(-1, "no audio device");
    return plat::MakeDirectSound(*mixer);
  }
  std::shared_ptr<dx::DirectInput> DirectInputCreate() override { return nullptr; }
  int32_t TickCount() override { return 0; }
};

class SoundEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::InstallBackend(&backend_);
    dir_ = sound_test::MakeTempDir();
    ASSERT_FALSE(dir_.empty()) << "no temporary folder for the test waves";
    // 100 samples at a steady level: each voice adds 0x10 << 8 = 4096 to the mix.
    wave_ = sound_test::WriteWave(dir_ / "item.wav", std::vector<uint8_t>(100, 0x90)).string();
    devices = Devices{};
    root_ = std::make_shared<SoundRoot>();
    // A raw pointer: mixer_ is declared before root_, so it is destroyed after it.
    root_->mixer = &mixer_;
    devices.dxRoot = root_;
  }
  void TearDown() override {
    // Test bodies have ended by now and their entries are gone; this drops the sound object and
    // the root while the backend is still installed.
    devices = Devices{};
    fs::remove_all(dir_);
    plat::InstallBackend(nullptr);
  }
  // The entry must already hold a loaded buffer: the pointer is dereferenced and the cast to the
  // mixer's buffer type is not checked at run time.
  int32_t VoiceOf(const SoundEntry& e) { return static_cast<const plat::MixerSoundBuffer&>(*e.buffer).Voice(); }

  testing_backend::TestBackend backend_;
  plat::SoundMixer mixer_;
  std::shared_ptr<SoundRoot> root_;
  fs::path dir_;
  std::string wave_;
};

TEST_F(SoundEntries, FailuresLeaveTheEntryAsItWas) {
  struct Case {
    const char* name;
    bool audio;
    bool fileExists;
    bool loaded;
  };
  const Case cases[] = {
      {"no audio device: no sound object, nothing loads", false, true, false},
      {"missing file", true, false, false},
      {"all there", true, true, true},
  };
  for (const Case& c : cases) {
    // Starts each case without the sound object of the case before, which would otherwise hide a
    // failed InitDS.
    devices = Devices{};
    root_->mixer = c.audio ? &mixer_ : nullptr;
    devices.dxRoot = root_;
    DSMdl::InitDS();
    EXPECT_EQ(devices.dsObject != nullptr, c.audio) << c.name;
    SoundEntry entry{nullptr, "SndHit"};
    DSMdl::LoadWave(entry, c.fileExists ? wave_ : (dir_ / "none.wav").string());
    EXPECT_EQ(entry.buffer != nullptr, c.loaded) << c.name;
    // A loaded entry is not replaced by a later failed load.
    if (entry.buffer) {
      // Keeps the pointer from before the failed load, so a load that cleared or swapped the
      // buffer would show.
      const dx::SoundBufferPtr before = entry.buffer;
      DSMdl::LoadWave(entry, (dir_ / "none.wav").string());
      EXPECT_EQ(entry.buffer, before) << c.name;
    }
    entry.Restart();  // playing an empty entry does nothing
  }
  devices.dxRoot = nullptr;
  // The last case left a working sound object here; without this the check below could not tell a
  // trapped failure from a leftover.
  devices.dsObject = nullptr;
  DSMdl::InitDS();  // no root at all: trapped like any other failure
  EXPECT_EQ(devices.dsObject, nullptr);
}

TEST_F(SoundEntries, SharedEntriesAreOneBuffer) {
  DSMdl::InitDS();
  std::array<SoundEntry, 3> shots;
  for (size_t i = 0; i < shots.size(); ++i) shots[i].name = "SndShot[" + std::to_string(i) + "]";
  DSMdl::LoadWave(shots[0], wave_);
  // One load serves all three entries: each takes its neighbour's pointer, so only one voice is in
  // use.
  for (size_t i = 0; i + 1 < shots.size(); ++i) shots[i + 1].buffer = shots[i].buffer;
  const int32_t v = VoiceOf(shots[0]);

  shots[0].Restart();
  // 60 of 100 samples, so the voice is still running when the next restart cuts it. Had it ended,
  // it would stand at 0 anyway.
  mixer_.AdvanceSourceSamples(60);
  shots[2].Restart();  // any entry restarts the one shot sound: cut and from the start
  EXPECT_TRUE(mixer_.IsPlaying(v));
  EXPECT_EQ(mixer_.Position(v), 0);
  mixer_.AdvanceSourceSamples(30);
  shots[1].Play(0);  // already playing: goes on
  EXPECT_EQ(mixer_.Position(v), 30);
  EXPECT_EQ(mixer_.VoicesInUse(), 1);

  // A restart logs three calls and a plain Play one. The names differ although the buffer is
  // shared, because each call is logged under the entry that made it.
  const std::vector<std::string> log = {
      "Stop SndShot[0] 0", "SetCurrentPosition SndShot[0] 0", "Play SndShot[0] 0",
      "Stop SndShot[2] 0", "SetCurrentPosition SndShot[2] 0", "Play SndShot[2] 0",
      "Play SndShot[1] 0",
  };
  EXPECT_EQ(backend_.sounds, log);
  EXPECT_EQ(backend_.locks, backend_.unlocks);
  // Without this, 0 locks and 0 unlocks would also count as balanced.
  EXPECT_GT(backend_.locks, 0);
}

TEST_F(SoundEntries, TwentyOneItemBuffersSoundTogether) {
  DSMdl::InitDS();
  std::array<SoundEntry, 21> items;
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].name = "SndItem[" + std::to_string(i) + "]";
    DSMdl::LoadWave(items[i], wave_);
  }
  EXPECT_EQ(mixer_.VoicesInUse(), 21);
  for (const SoundEntry& e : items) e.Play(0);
  std::vector<int16_t> out(20);
  mixer_.Mix(reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(out.size() * sizeof(int16_t)));
  // 21 x 4096 is beyond 16 bits: all of them sound, and the sum clips.
  EXPECT_EQ(out[0], 32767);
  // Two of them alone: exactly twice one.
  for (size_t i = 2; i < items.size(); ++i) items[i].Stop();
  // The first call took 20 samples of each voice and this one takes the next 20, so the two left
  // playing are still well inside their 100.
  mixer_.Mix(reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(out.size() * sizeof(int16_t)));
  EXPECT_NEAR(out[0], 2 * 4096, 2);
}

TEST_F(SoundEntries, MusicLoopsUntilStopped) {
  DSMdl::InitDS();
  SoundEntry music{nullptr, "SndStageMusic"};
  DSMdl::LoadWave(music, wave_);
  const int32_t v = VoiceOf(music);
  music.SetCurrentPosition(0);
  music.Play(1);
  mixer_.AdvanceSourceSamples(11025 * 5 + 7);
  EXPECT_TRUE(mixer_.IsPlaying(v));
  // 55132 samples are 551 full rounds of the 100-sample wave and 32 more, so the position is 32.
  EXPECT_EQ(mixer_.Position(v), (11025 * 5 + 7) % 100);
  music.Stop();
  mixer_.AdvanceSourceSamples(50);
  EXPECT_FALSE(mixer_.IsPlaying(v));
  EXPECT_EQ(backend_.sounds.back(), "Stop SndStageMusic 0");
}

TEST_F(SoundEntries, PositionsAreBytesOfTheFileAndStayInside) {
  // Set before the wave is loaded: at 44100 Hz each 11025 Hz sample covers 4 frames, so the
  // 100-byte file becomes 400 frames and byte 50 is frame 200.
  mixer_.SetOutputFormat(44100, 2);
  DSMdl::InitDS();
  SoundEntry e{nullptr, "SndHit"};
  DSMdl::LoadWave(e, wave_);
  const int32_t v = VoiceOf(e);
  e.buffer->SetCurrentPosition(50, "SndHit");  // half way through the file
  EXPECT_EQ(mixer_.Position(v), 200);
  EXPECT_THROW(e.buffer->SetCurrentPosition(101, "SndHit"), dx::DxError);
  EXPECT_THROW(e.buffer->SetCurrentPosition(-1, "SndHit"), dx::DxError);
}

TEST_F(SoundEntries, NoAudioDeviceMeansNoSoundObject) {
  backend_.audioAvailable = false;
  // Called directly and not through InitDS, which would trap the error.
  EXPECT_THROW(plat::CreateDirectSoundObject(), dx::DxError);
}

TEST_F(SoundEntries, ReleasedBufferFreesItsVoice) {
  DSMdl::InitDS();
  SoundEntry e{nullptr, "SndHit"};
  DSMdl::LoadWave(e, wave_);
  EXPECT_EQ(mixer_.VoicesInUse(), 1);
  // No other pointer holds this buffer, so it is destroyed here and gives its voice back.
  e.buffer.reset();
  EXPECT_EQ(mixer_.VoicesInUse(), 0);
}

}  // namespace
