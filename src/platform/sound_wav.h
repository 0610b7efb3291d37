// Wave files for the sound buffers: read with SDL_LoadWAV and converted once,
// here at load, to the mixer's output format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mixer.h"

namespace plat {

struct LoadedWave {
  std::vector<int16_t> samples;  // frames x channels of the output format
  int32_t frames = 0;            // output frames
  int32_t sourceFreq = 0;        // the file's own rate, block size and length in bytes:
  int32_t sourceBlockAlign = 0;  // positions are given in bytes of the file's format
  int32_t sourceBytes = 0;
};

// Reads and converts the file; raises DxError when it is missing, unreadable or not PCM SDL can convert.
LoadedWave LoadWaveFile(const std::string& path, const MixFormat& format);

}  // namespace plat
