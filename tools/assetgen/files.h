// The file formats the tool writes (and plain text): 24-bit BMP (bottom-up, rows padded to
// four bytes), RIFF WAVE of 8-bit unsigned mono PCM, and PNG (truecolour,
// deflated by its own small compressor, so no library is needed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace files {

// Each returns false when the file could not be written.
bool WriteBmp(const std::string& path, const art::Image& im);
bool WriteWav(const std::string& path, const std::vector<uint8_t>& samples, int rate);
bool WritePng(const std::string& path, const art::Image& im);
bool WriteText(const std::string& path, const std::string& text);

}  // namespace files
