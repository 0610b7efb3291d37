// The five sound effects and the two pieces, as 8-bit PCM at 11025 Hz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio {

// Samples of the named wave file ("shot.wav", "bgm.wav", ...); empty when unknown.
std::vector<uint8_t> Wave(const std::string& file);

}  // namespace audio
