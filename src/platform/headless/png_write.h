// A small PNG writer (stored deflate blocks, no compression library) for the harness's shots.
#pragma once

#include <cstdint>
#include <filesystem>

namespace plat {
// Writes width x height pixels of 8-bit R, G, B rows; false when the file cannot be written.
bool WritePng(const std::filesystem::path& file, int32_t width, int32_t height, const uint8_t* rgb);
}  // namespace plat
