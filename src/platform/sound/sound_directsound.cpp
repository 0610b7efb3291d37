// The DirectSound object: has the backend open the audio output and makes
// buffers from wave files. Without an audio device it cannot be created, so the
// game's sound object stays empty and the game runs silent.
#include "platform/backend.h"
#include "platform/dx_errors.h"
#include "platform/dx_factories.h"
#include "platform/sound/sound_buffer.h"
#include "platform/sound/sound_device.h"
#include "platform/sound/sound_wav.h"

namespace plat {

namespace {

constexpr int32_t DSSCL_NORMAL = 1, DSSCL_WRITEPRIMARY = 4;

class DirectSoundObject final : public dx::DirectSound {
 public:
  explicit DirectSoundObject(SoundMixer& mixer) : mixer_(mixer) {}

  void SetCooperativeLevel(int32_t, int32_t level) override {
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) {
      throw dx::DxError(DSERR_INVALIDPARAM, "bad sound cooperative level");
    }
  }

  // The buffer takes the file's own format (all the game's waves are 11025 Hz
  // 8-bit mono anyway), converted once to the output format.
  dx::SoundBufferPtr CreateSoundBufferFromFile(const std::string& path, const dx::BufferDesc&,
                                               const dx::WaveFormat&) override {
    return std::make_shared<MixerSoundBuffer>(mixer_, LoadWaveFile(path, mixer_.Format()));
  }

 private:
  SoundMixer& mixer_;
};

}  // namespace

SoundMixer& ProcessMixer() {
  static SoundMixer* mixer = new SoundMixer;  // deliberately never freed
  return *mixer;
}

std::shared_ptr<dx::DirectSound> MakeDirectSound(SoundMixer& mixer) {
  return std::make_shared<DirectSoundObject>(mixer);
}

std::shared_ptr<dx::DirectSound> CreateDirectSoundObject() {
  // The backend keeps its device open once started, so asking again costs nothing
  // and always reflects the backend installed now.
  if (!B().StartAudio(ProcessMixer())) throw dx::DxError(DSERR_NODRIVER, "no audio device");
  return MakeDirectSound(ProcessMixer());
}

}  // namespace plat
