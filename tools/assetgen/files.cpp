/*
 * Serialises pictures, sound samples and text to disk. The BMP and WAVE writers build the complete
 * file in memory, with little-endian header fields, and pass it to Save. The PNG writer flattens
 * the picture to RGB bytes and hands plat::PngBytes the local Deflate as its compressor; Deflate
 * finds repeats, and Match and Symbol encode them through BitWriter.
 */
#include "files.h"

#include <fstream>

#include "platform/pixels/png_write.h"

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

bool Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}

}  // namespace

bool WriteBmp(const std::string& path, const art::Image& im) {
  // Rounds the row up to a multiple of four: 5 pixels take 15 bytes, so the stride is 16 and one
  // zero byte is added.
  const uint32_t stride = (uint32_t(im.w) * 3 + 3) & ~3u;
  const uint32_t imageBytes = stride * uint32_t(im.h);
  std::vector<uint8_t> b;
  b.reserve(54 + imageBytes);
  b.push_back('B');
  b.push_back('M');
  // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
  // pixels written below.
  Put32(b, 54 + imageBytes);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);  // BITMAPINFOHEADER
  Put32(b, uint32_t(im.w));
  Put32(b, uint32_t(im.h));  // positive: rows stored bottom-up
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);  // no compression
  Put32(b, imageBytes);
  Put32(b, 2835);  // 72 dpi
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  for (int y = im.h - 1; y >= 0; --y) {
    for (int x = 0; x < im.w; ++x) {
      const auto& c = im.at(x, y);
      // BMP stores each pixel as blue, green, red.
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
  const uint32_t pad = samples.size() & 1;  // RIFF chunks are word aligned
  // The size counts everything after this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
  // the data header, then samples and padding.
  Put32(b, uint32_t(36 + samples.size() + pad));
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, uint32_t(rate));
  Put32(b, uint32_t(rate));  // bytes per second at one byte per sample
  Put16(b, 1);
  Put16(b, 8);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  // The data size leaves out the pad byte, although the RIFF size above includes it.
  Put32(b, uint32_t(samples.size()));
  b.insert(b.end(), samples.begin(), samples.end());
  // 0x80 is the midpoint of unsigned 8-bit samples, so the extra byte is silent.
  if (pad) b.push_back(0x80);
  return Save(path, b);
}

namespace {

// Deflate with the fixed Huffman codes and greedy LZ77 matching over hash
// chains: enough to shrink the mostly flat contact sheet many times over.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Bits(uint32_t v, int n) {  // least significant bit first
    for (int i = 0; i < n; ++i) Bit((v >> i) & 1);
  }
  void Code(uint32_t code, int n) {  // Huffman codes go most significant bit first
    for (int i = n - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  // Has to be called once after the last code, or a partly filled byte is lost; its unused high
  // bits stay zero. On a byte boundary it does nothing.
  void Flush() {
    if (fill_) out_.push_back(acc_), acc_ = 0, fill_ = 0;
  }

 private:
  void Bit(uint32_t b) {
    acc_ |= uint8_t(b << fill_);
    if (++fill_ == 8) Flush();
  }
  std::vector<uint8_t>& out_;
  uint8_t acc_ = 0;
  int fill_ = 0;
};

// Literals are 0..255, 256 ends the block and 257 upward are match lengths. Literal 65 is sent as
// 0x71 in 8 bits.
void Symbol(BitWriter& w, int s) {
  if (s < 144)
    w.Code(0x30 + s, 8);
  else if (s < 256)
    w.Code(0x190 + s - 144, 9);
  else if (s < 280)
    w.Code(s - 256, 7);
  else
    w.Code(0xC0 + s - 280, 8);
}

// Needs a length of 3..258 and a distance of 1..32768, otherwise the searches run off the tables.
// Length 20 at distance 100 picks base 19, sent as symbol 269 with 1 in two extra bits, then
// distance code 13, base 97, with 3 in five extra bits.
void Match(BitWriter& w, int length, int distance) {
  static const int lBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const int lExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static const int dBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  static const int dExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  int l = 28;
  while (lBase[l] > length) --l;
  Symbol(w, 257 + l);
  w.Bits(uint32_t(length - lBase[l]), lExtra[l]);
  int d = 29;
  while (dBase[d] > distance) --d;
  w.Code(uint32_t(d), 5);
  w.Bits(uint32_t(distance - dBase[d]), dExtra[d]);
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out;
  BitWriter w(out);
  w.Bits(1, 1);  // the one and last block
  w.Bits(1, 2);  // fixed codes
  constexpr int kWindow = 32768, kHashSize = 1 << 15, kChain = 48;
  // head holds the newest position for each hash and prev links each position to the one before it
  // with the same hash; -1 ends a chain.
  std::vector<int> head(kHashSize, -1), prev(in.size(), -1);
  auto hash = [&](size_t i) { return ((in[i] << 10) ^ (in[i + 1] << 5) ^ in[i + 2]) & (kHashSize - 1); };
  size_t i = 0;
  auto insert = [&](size_t at) {
    // The hash reads three bytes, so the last two positions are never entered.
    if (at + 2 < in.size()) {
      int h = hash(at);
      prev[at] = head[size_t(h)];
      head[size_t(h)] = int(at);
    }
  };
  while (i < in.size()) {
    int bestLen = 0, bestDist = 0;
    if (i + 2 < in.size()) {
      int cand = head[size_t(hash(i))];
      // Walks from the nearest candidate back, bounded by the format's window and by 48 steps to
      // limit the time spent on repetitive data.
      for (int steps = 0; cand >= 0 && steps < kChain && int(i) - cand <= kWindow; ++steps, cand = prev[size_t(cand)]) {
        int len = 0;
        while (len < 258 && i + size_t(len) < in.size() && in[size_t(cand) + size_t(len)] == in[i + size_t(len)]) ++len;
        // Hashes can collide, so lengths are compared from the first byte. The strict test keeps
        // the nearest of equally long matches. A match may run past i into its own output: six
        // equal bytes become one literal and a match of length 5 at distance 1.
        if (len > bestLen) bestLen = len, bestDist = int(i) - cand;
        if (len == 258) break;
      }
    }
    if (bestLen >= 3) {
      Match(w, bestLen, bestDist);
      // Positions inside the match are entered too, so that later data can match from the middle
      // of it.
      for (int k = 0; k < bestLen; ++k) insert(i + size_t(k));
      i += size_t(bestLen);
    } else {
      Symbol(w, in[i]);
      insert(i);
      ++i;
    }
  }
  Symbol(w, 256);  // end of block
  w.Flush();
  return out;
}

}  // namespace

bool WritePng(const std::string& path, const art::Image& im) {
  std::vector<uint8_t> rgb;
  rgb.reserve(size_t(im.w) * size_t(im.h) * 3);
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) {
      const auto& c = im.at(x, y);
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
  const std::vector<uint8_t> png = plat::PngBytes(im.w, im.h, rgb.data(), Deflate);
  // An empty result from the encoder returns false before the file is opened, so an existing file
  // is left as it was.
  return !png.empty() && Save(path, png);
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  return bool(f);
}

}  // namespace files
