#include "files.h"

#include <array>
#include <fstream>

namespace files {

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void Put32Be(std::vector<uint8_t>& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

bool Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}

uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32Be(out, uint32_t(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Put32Be(out, Crc32(body.data(), body.size()));
}

}  // namespace

bool WriteBmp(const std::string& path, const art::Image& im) {
  const uint32_t stride = (uint32_t(im.w) * 3 + 3) & ~3u;
  const uint32_t imageBytes = stride * uint32_t(im.h);
  std::vector<uint8_t> b;
  b.reserve(54 + imageBytes);
  b.push_back('B');
  b.push_back('M');
  Put32(b, 54 + imageBytes);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);   // BITMAPINFOHEADER
  Put32(b, uint32_t(im.w));
  Put32(b, uint32_t(im.h));   // positive: rows stored bottom-up
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);   // no compression
  Put32(b, imageBytes);
  Put32(b, 2835);   // 72 dpi
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  for (int y = im.h - 1; y >= 0; --y) {
    for (int x = 0; x < im.w; ++x) {
      const auto& c = im.at(x, y);
      b.push_back(c.b);
      b.push_back(c.g);
      b.push_back(c.r);
    }
    for (uint32_t pad = uint32_t(im.w) * 3; pad < stride; ++pad) b.push_back(0);
  }
  return Save(path, b);
}

bool WriteWav(const std::string& path, const std::vector<uint8_t>& samples, int rate) {
  std::vector<uint8_t> b;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  const uint32_t pad = samples.size() & 1;   // RIFF chunks are word aligned
  Put32(b, uint32_t(36 + samples.size() + pad));
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);   // PCM
  Put16(b, 1);   // mono
  Put32(b, uint32_t(rate));
  Put32(b, uint32_t(rate));   // bytes per second at one byte per sample
  Put16(b, 1);
  Put16(b, 8);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, uint32_t(samples.size()));
  b.insert(b.end(), samples.begin(), samples.end());
  if (pad) b.push_back(0x80);
  return Save(path, b);
}

bool WritePng(const std::string& path, const art::Image& im) {
  std::vector<uint8_t> raw;
  raw.reserve(size_t(im.h) * (1 + size_t(im.w) * 3));
  for (int y = 0; y < im.h; ++y) {
    raw.push_back(0);   // filter: none
    for (int x = 0; x < im.w; ++x) {
      const auto& c = im.at(x, y);
      raw.insert(raw.end(), {c.r, c.g, c.b});
    }
  }
  // zlib stream of stored blocks, with its Adler-32 trailer.
  std::vector<uint8_t> z{0x78, 0x01};
  size_t pos = 0;
  do {
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    z.push_back(pos + n == raw.size() ? 1 : 0);
    Put16(z, uint32_t(n));
    Put16(z, uint32_t(~n & 0xFFFF));
    z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
    pos += n;
  } while (pos < raw.size());
  uint32_t a = 1, s = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    s = (s + a) % 65521;
  }
  Put32Be(z, (s << 16) | a);

  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Put32Be(ihdr, uint32_t(im.w));
  Put32Be(ihdr, uint32_t(im.h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});   // 8 bits, truecolour
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return Save(path, out);
}

}  // namespace files
