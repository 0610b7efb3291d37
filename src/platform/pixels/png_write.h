// A small PNG writer with no compression library: truecolour rows, filter 0, in a
// zlib stream whose deflate data comes from a function the caller picks. The
// harness's shots use stored blocks (fast, large); the asset tool passes its own
// compressor, since its files are kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace plat {

// The CRC-32 of IEEE 802.3 (PNG's and zlib's).
uint32_t Crc32(const uint8_t* data, size_t size);

// Deflate data for all of raw.
using DeflateFn = std::vector<uint8_t> (*)(const std::vector<uint8_t>& raw);

// Deflate data of stored blocks (at most 65535 bytes each): nothing is compressed.
std::vector<uint8_t> StoredBlocks(const std::vector<uint8_t>& raw);

// The bytes of a PNG file of width x height pixels of 8-bit R, G, B rows; empty when a side is not positive.
std::vector<uint8_t> PngBytes(int32_t width, int32_t height, const uint8_t* rgb, DeflateFn deflate = StoredBlocks);

// Writes PngBytes with stored blocks; false when the file cannot be written.
bool WritePng(const std::filesystem::path& file, int32_t width, int32_t height, const uint8_t* rgb);

}  // namespace plat
