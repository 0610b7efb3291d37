/*
 * Adds the playing voices into 32-bit sums and clips these to 16 bits for the device. A voice's
 * length and position count output frames, so mixing and virtual time share one rule for looping
 * and ending, MoveOn. Samples are prepared for the output format, which therefore has to be set
 * before voices are added.
 */
#include "platform/sound/mixer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace plat {

void SoundMixer::SetOutputFormat(int32_t freq, int32_t channels) {
  format_.freq = freq > 0 ? freq : sourceRate;
  format_.channels = channels > 0 ? channels : 1;
  // The remainder counts fractions of a frame at the old rate, so it means nothing at a new one.
  sourceRemainder_ = 0;
}

int32_t SoundMixer::AddVoice(const int16_t* samples, int32_t frames, int32_t step) {
  for (int32_t i = 0; i < maxVoices; ++i) {
    if (!voices_[i].used) {
      // A step of at least 1 keeps AddStepped from dividing by zero.
      voices_[i] = Voice{samples, std::max(frames, 0), 0, std::max(step, 1), true, false, false};
      return i;
    }
  }
  return -1;
}

void SoundMixer::ReleaseVoice(int32_t voice) { voices_[voice] = Voice{}; }

void SoundMixer::PlayVoice(int32_t voice, bool looping) {
  Voice& v = voices_[voice];
  v.looping = looping;
  v.playing = true;
}

void SoundMixer::StopVoice(int32_t voice) { voices_[voice].playing = false; }

void SoundMixer::SetVoicePosition(int32_t voice, int32_t frame) {
  Voice& v = voices_[voice];
  // The end itself is allowed: the next mix takes 0 frames there, and MoveOn then wraps a loop or
  // stops a one-shot.
  v.position = std::clamp(frame, 0, v.frames);
}

int32_t SoundMixer::VoicesInUse() const {
  return static_cast<int32_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.used; }));
}

void SoundMixer::MoveOn(Voice& v, int64_t n) {
  if (v.frames == 0) {  // nothing to play: a one-shot ends at once, a loop has nowhere to go
    v.playing = v.looping;
    v.position = 0;
    return;
  }
  int64_t p = v.position + n;
  if (p < v.frames) {
    v.position = static_cast<int32_t>(p);
  } else if (v.looping) {
    // A move may span several rounds: from 90 of 100 frames, 250 more give 340 and land on 40.
    v.position = static_cast<int32_t>(p % v.frames);
  } else {
    v.playing = false;  // played to its end: stopped and rewound, as a static buffer does
    v.position = 0;
  }
}

void SoundMixer::AddStepped(const Voice& v, int32_t n, int32_t ch, int32_t* dst) {
  const int32_t step = v.step, stored = v.frames / step;
  // Offset so that the sum is never negative and the integer division rounds down.
  const int32_t offset = 32768 * step + step / 2;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t p = v.position + i, j = p / step, k = p % step;
    const int32_t a = v.samples[j], b = j + 1 < stored ? v.samples[j + 1] : 0;
    // With step 4, samples 0 and 10 and k = 1, (10 + 131074) / 4 - 32768 gives 3, which is 2.5
    // rounded up; with -10 it gives -2.
    const int32_t s = (a * (step - k) + b * k + offset) / step - 32768;
    for (int32_t c = 0; c < ch; ++c) dst[i * ch + c] += s;
  }
}

void SoundMixer::Mix(uint8_t* stream, int len) {
  const int32_t ch = format_.channels;
  auto* out = reinterpret_cast<int16_t*>(stream);
  int32_t framesLeft = len / static_cast<int32_t>(sizeof(int16_t)) / ch;
  // A chunk holds 4096 values, so 2048 stereo frames; longer requests take several rounds.
  const int32_t chunkFrames = static_cast<int32_t>(sum_.size()) / ch;
  std::memset(stream, 0, static_cast<size_t>(len));

  while (framesLeft > 0) {
    const int32_t n = std::min(framesLeft, chunkFrames);
    std::fill_n(sum_.begin(), n * ch, 0);
    for (Voice& v : voices_) {
      if (!v.used || !v.playing) continue;
      int32_t done = 0;
      while (done < n && v.playing) {
        if (v.frames == 0) {
          // An empty loop stays playing while done never grows, so without the break this would
          // spin forever.
          MoveOn(v, 0);
          break;
        }
        // Stopping at the voice's end lets a short loop fill the chunk in several passes.
        const int32_t take = std::min(n - done, v.frames - v.position);
        int32_t* dst = sum_.data() + static_cast<size_t>(done) * ch;
        if (v.step > 1) {
          AddStepped(v, take, ch, dst);
        } else {
          const int16_t* src = v.samples + static_cast<size_t>(v.position) * ch;
          for (int32_t i = 0; i < take * ch; ++i) dst[i] += src[i];
        }
        done += take;
        MoveOn(v, take);
      }
    }
    // Saturate, never wrap: 21 item sounds at once must clip, not turn into noise.
    for (int32_t i = 0; i < n * ch; ++i) {
      out[i] = static_cast<int16_t>(
          std::clamp<int32_t>(sum_[i], std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
    }
    out += n * ch;
    framesLeft -= n;
  }
}

void SoundMixer::AdvanceSourceSamples(int32_t n) {
  if (n <= 0) return;
  // Output frames per 11025 Hz sample, kept exact across calls by carrying the remainder.
  const int64_t scaled = static_cast<int64_t>(n) * format_.freq + sourceRemainder_;
  const int64_t frames = scaled / sourceRate;
  // At 48000 Hz, three calls with n = 1 give 4, 4 and 5 frames, carrying 3900, 7800 and 675.
  sourceRemainder_ = scaled % sourceRate;
  if (frames == 0) return;
  for (Voice& v : voices_) {
    if (v.used && v.playing) MoveOn(v, frames);
  }
}

}  // namespace plat
