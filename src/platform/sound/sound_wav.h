// Wave files for the sound buffers: read with SDL_LoadWAV and made ready for the
// mixer. 8-bit mono at a whole fraction of the output rate, as every wave of the
// game is, keeps its own rate as 16-bit samples, and the mixer makes the output
// frames as it plays (integer steps, no filter); anything else is converted once,
// here, by SDL's general converter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/mixer.h"

namespace plat {

struct LoadedWave {
  std::vector<int16_t> samples;  // frames x channels of the output format, or frames / step mono samples
  int32_t frames = 0;            // output frames
  int32_t step = 1;              // output frames per sample when above 1 (the mixer steps, see AddVoice)
  int32_t sourceFreq = 0;        // the file's own rate, block size and length in bytes:
  int32_t sourceBlockAlign = 0;  // positions are given in bytes of the file's format
  int32_t sourceBytes = 0;
};

// The signed 16-bit value of each 8-bit sample, as SDL's converter gives it.
const std::array<int16_t, 256>& EightBitTable();

// Reads and converts the file; raises DxError when it is missing, unreadable or not PCM SDL can convert.
LoadedWave LoadWaveFile(const std::string& path, const MixFormat& format);

}  // namespace plat
