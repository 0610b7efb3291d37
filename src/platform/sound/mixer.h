// The sound mixer: every buffer's voice with its own play position, summed with
// saturation. The SDL backend feeds it from the audio callback; the harness
// moves it on in virtual time without a device.
#pragma once

#include <array>
#include <cstdint>

namespace plat {

class Mixer {
 public:
  virtual ~Mixer() = default;
  // Audio callback: fills len bytes of the device's output format, under the audio lock.
  virtual void Mix(uint8_t* stream, int len) = 0;
  // Harness: moves every playing voice on by n samples of 11025 Hz, producing nothing.
  virtual void AdvanceSourceSamples(int32_t n) = 0;
  // The opened device's rate and channel count (samples are always signed 16-bit, native order).
  virtual void SetOutputFormat(int32_t freq, int32_t channels) = 0;
};

// Signed 16-bit native-order samples, channels interleaved.
struct MixFormat {
  int32_t freq = 11025;  // without a device: the rate the game's waves are made at
  int32_t channels = 1;
};

// The voice table. A voice plays one buffer's samples, which stay owned by the
// buffer and must outlive the voice. Voices are changed only under the audio
// lock (the caller takes it); Mix and AdvanceSourceSamples never allocate.
class SoundMixer final : public Mixer {
 public:
  static constexpr int32_t maxVoices = 128;  // the game makes 28 buffers
  static constexpr int32_t sourceRate = 11025;

  void Mix(uint8_t* stream, int len) override;
  void AdvanceSourceSamples(int32_t n) override;
  void SetOutputFormat(int32_t freq, int32_t channels) override;
  MixFormat Format() const { return format_; }

  // Claims a free voice for frames x channels samples (stopped at position 0); -1 when none is free.
  // With step above 1 the samples are mono, frames / step of them, and each becomes step
  // output frames as it is mixed: a straight line to the next sample (the last one runs
  // down to silence), halves rounded up, the same value on every channel.
  int32_t AddVoice(const int16_t* samples, int32_t frames, int32_t step = 1);
  // Frees the voice; its samples are no longer read.
  void ReleaseVoice(int32_t voice);
  // Starts from the current position; on a playing voice only the looping flag changes.
  void PlayVoice(int32_t voice, bool looping);
  // Halts and keeps the position.
  void StopVoice(int32_t voice);
  // Moves the position (clamped to the end), playing or stopped.
  void SetVoicePosition(int32_t voice, int32_t frame);
  bool IsPlaying(int32_t voice) const { return voices_[voice].playing; }
  bool IsLooping(int32_t voice) const { return voices_[voice].looping; }
  int32_t Position(int32_t voice) const { return voices_[voice].position; }
  int32_t Frames(int32_t voice) const { return voices_[voice].frames; }
  int32_t VoicesInUse() const;

 private:
  struct Voice {
    const int16_t* samples = nullptr;
    int32_t frames = 0;
    int32_t position = 0;  // in frames of the output format
    int32_t step = 1;      // output frames per stored sample (1: stored in the output format)
    bool used = false, playing = false, looping = false;
  };
  // Moves one playing voice on by n frames: a loop wraps, a one-shot that reaches its end stops at 0.
  static void MoveOn(Voice& v, int64_t n);
  // Adds n output frames of a stepped voice from its position on to dst (ch channels a frame).
  static void AddStepped(const Voice& v, int32_t n, int32_t ch, int32_t* dst);

  MixFormat format_;
  std::array<Voice, maxVoices> voices_{};
  std::array<int32_t, 4096> sum_{};  // one chunk of the output, before saturation
  int64_t sourceRemainder_ = 0;      // AdvanceSourceSamples: output frames not yet whole
};

}  // namespace plat
