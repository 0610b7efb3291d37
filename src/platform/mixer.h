// The sound mixer: every buffer's voice with its own play position, summed with
// saturation. The SDL backend feeds it from the audio callback; the harness
// moves it on in virtual time without a device.
#pragma once

#include <cstdint>

namespace plat {

class Mixer {
 public:
  virtual ~Mixer() = default;
  // Audio callback: fills len bytes of the device's output format, under the audio lock.
  virtual void Mix(uint8_t* stream, int len) = 0;
  // Harness: moves every playing voice on by n samples of 11025 Hz, producing nothing.
  virtual void AdvanceSourceSamples(int32_t n) = 0;
};

}  // namespace plat
