// A static sound buffer over one voice of the mixer, with DirectSound's rules:
// its own play position, Stop keeps it, Play starts from it, a one-shot that
// ends stops at 0. Every operation is logged under the entry's name.
#pragma once

#include <memory>

#include "platform/dx.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound_wav.h"

namespace plat {

class MixerSoundBuffer final : public dx::SoundBuffer {
 public:
  // Takes a voice for the wave; raises DxError when the voice table is full.
  MixerSoundBuffer(SoundMixer& mixer, LoadedWave wave);
  ~MixerSoundBuffer() override;
  MixerSoundBuffer(const MixerSoundBuffer&) = delete;
  MixerSoundBuffer& operator=(const MixerSoundBuffer&) = delete;

  void Stop(const char* label) override;
  // A byte offset in the file's own format; beyond the end raises DxError.
  void SetCurrentPosition(int32_t position, const char* label) override;
  void Play(int32_t flags, const char* label) override;

  int32_t Voice() const { return voice_; }

 private:
  SoundMixer& mixer_;
  LoadedWave wave_;
  int32_t voice_ = -1;
};

}  // namespace plat
