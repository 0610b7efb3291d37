/*
 * Turns DirectSound-style calls into operations on one mixer voice, held from construction to
 * destruction. Calls are logged before the audio lock is taken.
 */
#include "platform/sound/sound_buffer.h"

#include "platform/backend.h"
#include "platform/dx_errors.h"

namespace plat {

namespace {
constexpr int32_t DSBPLAY_LOOPING = 1;

// The voices are shared with the audio callback: change them only under its lock.
struct AudioLock {
  AudioLock() { B().LockAudio(); }
  ~AudioLock() { B().UnlockAudio(); }
  AudioLock(const AudioLock&) = delete;
  AudioLock& operator=(const AudioLock&) = delete;
};
}  // namespace

MixerSoundBuffer::MixerSoundBuffer(SoundMixer& mixer, LoadedWave wave) : mixer_(mixer), wave_(std::move(wave)) {
  AudioLock lock;
  // The pointer comes from wave_, not the moved-from parameter, so the samples live as long as
  // this buffer.
  voice_ = mixer_.AddVoice(wave_.samples.data(), wave_.frames, wave_.step);
  if (voice_ < 0) throw dx::DxError(DSERR_OUTOFMEMORY, "no free sound voice");
}

MixerSoundBuffer::~MixerSoundBuffer() {
  if (voice_ < 0) return;
  AudioLock lock;
  // Runs before wave_ is destroyed, so the callback can't read freed samples.
  mixer_.ReleaseVoice(voice_);
}

void MixerSoundBuffer::Stop(const char* label) {
  B().LogSound("Stop", label, 0);
  AudioLock lock;
  mixer_.StopVoice(voice_);
}

void MixerSoundBuffer::SetCurrentPosition(int32_t position, const char* label) {
  // The end offset itself is valid.
  if (position < 0 || position > wave_.sourceBytes) {
    throw dx::DxError(DSERR_INVALIDPARAM, "sound position out of range");
  }
  B().LogSound("SetCurrentPosition", label, position);
  // Bytes of the file's format -> frames of the output format.
  const int64_t sourceFrame = position / wave_.sourceBlockAlign;
  // For 8-bit mono at 11025 Hz and 44100 Hz output, byte 1000 becomes frame 4000; the product is
  // 64-bit because it can pass the 32-bit range.
  const int64_t frame = wave_.sourceFreq > 0 ? sourceFrame * mixer_.Format().freq / wave_.sourceFreq : 0;
  AudioLock lock;
  mixer_.SetVoicePosition(voice_, static_cast<int32_t>(frame));
}

void MixerSoundBuffer::Play(int32_t flags, const char* label) {
  B().LogSound("Play", label, flags);
  AudioLock lock;
  // Other flag bits are ignored.
  mixer_.PlayVoice(voice_, (flags & DSBPLAY_LOOPING) != 0);
}

}  // namespace plat
