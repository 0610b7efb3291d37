// Reading back what the asset generator wrote into the program folder: 24-bit
// BMP pictures and 8-bit PCM waves, with every header field the loaders use.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pixels/palette.h"
#include "shell/asset_table.h"

namespace assets_test {

inline std::string ProgramDir() { return VARNEL_PROGRAM_DIR; }
inline std::string PictureDir() { return ProgramDir() + "/data/grf/"; }

// A file that cannot be opened gives an empty vector, not an exception, so both readers test the
// size before they touch any byte.
inline std::vector<uint8_t> Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}
// Little-endian: the bytes 34 12 (hex) read as 0x1234. Nothing is bounds-checked, so the caller
// must know that o + 1 lies inside b.
inline uint32_t U16(const std::vector<uint8_t>& b, size_t o) { return b[o] | (uint32_t(b[o + 1]) << 8); }
inline uint32_t U32(const std::vector<uint8_t>& b, size_t o) { return U16(b, o) | (U16(b, o + 2) << 16); }

// px holds rows from the top down without padding, so at(0, 0) is the top-left pixel although the
// file stores its bottom row first. The accessors check nothing and need a picture whose error is
// empty.
struct Bmp {
  std::string error;  // empty when the file is a well-formed picture
  int w = 0, h = 0, bpp = 0;
  std::vector<pal::Rgb> px;
  pal::Rgb at(int x, int y) const { return px[size_t(y) * w + x]; }
  pal::Rgb key(KeyCorner c) const { return c == KeyCorner::TopLeft ? at(0, 0) : at(w - 1, h - 1); }
};

inline Bmp ReadBmp(const std::string& path) {
  Bmp bmp;
  auto b = Slurp(path);
  // The size test comes first, so the header reads below stay within 54 bytes. The comma
  // expression stores the message, then returns the picture.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return bmp.error = "not a BMP: " + path, bmp;
  if (U32(b, 2) != b.size()) return bmp.error = "file size field wrong", bmp;
  if (U32(b, 14) != 40 || U16(b, 26) != 1 || U32(b, 30) != 0) return bmp.error = "unexpected header", bmp;
  bmp.w = int(U32(b, 18));
  bmp.h = int(U32(b, 22));
  bmp.bpp = int(U16(b, 28));
  // A top-down picture stores its height as a negative number, which the cast to int brings out,
  // so it is rejected here.
  if (bmp.bpp != 24 || bmp.w <= 0 || bmp.h <= 0) return bmp.error = "not a bottom-up 24-bit picture", bmp;
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives 16.
  const size_t stride = (size_t(bmp.w) * 3 + 3) & ~size_t(3), off = U32(b, 10);
  if (off + stride * bmp.h != b.size()) return bmp.error = "pixel data size wrong", bmp;
  bmp.px.resize(size_t(bmp.w) * bmp.h);
  for (int y = 0; y < bmp.h; ++y)
    for (int x = 0; x < bmp.w; ++x) {
      // Row 0 of px is the last row in the file, and each pixel's bytes run blue, green, red.
      size_t o = off + stride * (bmp.h - 1 - y) + size_t(x) * 3;
      bmp.px[size_t(y) * bmp.w + x] = pal::Rgb{b[o + 2], b[o + 1], b[o]};
    }
  return bmp;
}

struct Wave {
  std::string error;
  uint32_t format = 0, channels = 0, rate = 0, byteRate = 0, blockAlign = 0, bits = 0;
  std::vector<uint8_t> samples;
};

// A canonical RIFF WAVE: "fmt " then "data" (other chunks between are skipped).
inline Wave ReadWave(const std::string& path) {
  Wave w;
  auto b = Slurp(path);
  if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
    return w.error = "not a RIFF WAVE: " + path, w;
  if (U32(b, 4) + 8 != b.size()) return w.error = "RIFF size field wrong", w;
  bool fmt = false;
  for (size_t o = 12; o + 8 <= b.size();) {
    std::string id(b.begin() + long(o), b.begin() + long(o) + 4);
    uint32_t n = U32(b, o + 4);
    if (o + 8 + n > b.size()) return w.error = "chunk " + id + " runs past the end", w;
    if (id == "fmt ") {
      w.format = U16(b, o + 8);
      w.channels = U16(b, o + 10);
      w.rate = U32(b, o + 12);
      w.byteRate = U32(b, o + 16);
      w.blockAlign = U16(b, o + 20);
      w.bits = U16(b, o + 22);
      fmt = true;
    } else if (id == "data") {
      if (!fmt) return w.error = "data before fmt", w;
      w.samples.assign(b.begin() + long(o) + 8, b.begin() + long(o + 8 + n));
      return w;
    }
    // Chunks are padded to an even length, but the size field leaves the pad byte out: n = 5 moves
    // on 14 bytes.
    o += 8 + n + (n & 1);
  }
  return w.error = "no data chunk", w;
}

// Every picture the program loads, with its table entry.
struct Listed {
  std::string entry, file;
  int index, w, h;
  KeyCorner key;
};
inline std::vector<Listed> AllPictures() {
  std::vector<Listed> all;
  for (const auto& p : mainPictures)
    all.push_back({std::string(p.entry), std::string(p.file), p.index, p.width, p.height, p.key});
  for (int n = 1; n <= blastFrames; ++n) {
    std::string num = (n < 10 ? "0" : "") + std::to_string(n);
    // Indexes run against the file numbers: bast01 gets blastFrames - 1 and the last frame gets 0.
    all.push_back({"SurfBlast", "bast/bast" + num + ".bmp", blastFrames - n, blastSize, blastSize, KeyCorner::TopLeft});
  }
  for (const auto& p : bossPictures)
    all.push_back({std::string(p.entry), std::string(p.file), p.index, p.width, p.height, p.key});
  all.push_back({std::string(zakoRetPicture.entry), std::string(zakoRetPicture.file), 0, zakoRetPicture.width,
                 zakoRetPicture.height, zakoRetPicture.key});
  for (size_t i = 0; i < enemyPictures.size(); ++i) {
    const auto& e = enemyPictures[i];
    // Both variants share index 2 * i under different entry names: i = 3 lists both at 6, and no
    // odd index is listed.
    all.push_back({"SurfEnemy", std::string(e.file), int(2 * i), e.width, e.height, e.key});
    all.push_back({"SurfEnemyAlt", std::string(e.altFile), int(2 * i), e.width, e.height, e.key});
  }
  return all;
}

// The pictures copied whole without a colour key.
inline bool DrawnOpaque(const std::string& entry) {
  return entry == "SurfBackdrop" || entry == "SurfBossBackdrop" || entry == "SurfLogo";
}

// The weights add up to 1000, so white gives 255; pure red gives 76245 / 1000 = 76, rounded down.
inline int Luma(pal::Rgb c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

}  // namespace assets_test
