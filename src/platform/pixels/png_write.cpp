/*
 * Builds a whole PNG in memory, which WritePng then puts on disk in one write. PngBytes gathers
 * the scan lines, runs them through the deflate function and has Chunk frame each part. The CRC
 * table is the only state kept between calls.
 */
#include "platform/pixels/png_write.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace plat {

namespace {
// Built on the first call: entry n is byte n after eight shift steps, so Crc takes a whole byte
// per lookup.
const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// Returns the running register; callers still have to invert it to get the finished CRC.
uint32_t Crc(const uint8_t* p, size_t n, uint32_t c = 0xFFFFFFFFu) {
  const auto& t = CrcTable();
  for (size_t i = 0; i < n; ++i) c = t[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size) { return Crc(data, size) ^ 0xFFFFFFFFu; }

namespace {
void Be32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

// The length counts data alone but the CRC also covers the four type bytes, so start is taken
// after the length.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Be32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Be32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}
}  // namespace

std::vector<uint8_t> StoredBlocks(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> z;
  // Empty input still gets one pass, giving a final block of length 0; 70000 bytes give blocks of
  // 65535 and 4465.
  for (size_t pos = 0; pos < raw.size() || raw.empty();) {
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    // The length's complement follows it, low byte first: 4465 (0x1171) is written 71 11 8E EE.
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(pos), raw.begin() + static_cast<ptrdiff_t>(pos + n));
    pos += n;
    if (last) break;
  }
  return z;
}

std::vector<uint8_t> PngBytes(int32_t width, int32_t height, const uint8_t* rgb, DeflateFn deflate) {
  if (width <= 0 || height <= 0) return {};
  // Raw scan lines, each with filter byte 0.
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
  for (int32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    // Rows are read without padding, so rgb must hold 3 * width * height bytes.
    raw.insert(raw.end(), rgb + static_cast<size_t>(y) * 3 * width, rgb + static_cast<size_t>(y + 1) * 3 * width);
  }
  // zlib stream: header, deflate data, the Adler-32 of the raw bytes.
  std::vector<uint8_t> z{0x78, 0x01};
  const std::vector<uint8_t> packed = deflate(raw);
  z.insert(z.end(), packed.begin(), packed.end());
  uint32_t a = 1, b = 0;
  // Reducing at each byte keeps both sums below 65521, so they fit 16 bits each: bytes 0, 5 give a
  // = 6, b = 7.
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  Be32(z, (b << 16) | a);

  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Be32(ihdr, static_cast<uint32_t>(width));
  Be32(ihdr, static_cast<uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, truecolour, deflate, adaptive filter, no interlace
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  return png;
}

bool WritePng(const std::filesystem::path& file, int32_t width, int32_t height, const uint8_t* rgb) {
  const std::vector<uint8_t> png = PngBytes(width, height, rgb);
  if (png.empty()) return false;
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Closing comes first in the expression so it happens even after a short write, and a failed
  // final flush counts as failure.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace plat
