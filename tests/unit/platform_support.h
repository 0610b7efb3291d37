// Helpers for the platform tests: a display at a chosen depth on the headless
// backend, and small bitmaps written to a temporary folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/dx.h"
#include "platform/dx_factories.h"
#include "platform/headless/headless.h"

namespace testsupport {

// Removes, when the test program ends, every temporary folder it made: ctest runs each
// test in a process of its own, and each would otherwise leave its folders behind. A child
// that a death test forks and that exits leaves them to the test program.
inline void RemoveAtExit(const std::filesystem::path& dir) {
  struct Made {
    std::vector<std::filesystem::path> dirs;
    pid_t owner = ::getpid();
    ~Made() {
      if (::getpid() != owner) return;
      std::error_code ec;
      for (const auto& d : dirs) std::filesystem::remove_all(d, ec);
    }
  };
  static Made made;
  for (const auto& d : made.dirs)
    if (d == dir) return;
  made.dirs.push_back(dir);
}

// A fresh temporary folder for one test, removed when the test program ends.
inline std::filesystem::path TempDir(const std::string& name) {
  auto d = std::filesystem::temp_directory_path() / ("varnel-test-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  RemoveAtExit(d);
  return d;
}

// The whole file as bytes ("" when it cannot be read).
inline std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes a 24-bit BMP of width x height pixels given as 0xRRGGBB, rows top first.
inline void WriteBmp(const std::filesystem::path& file, int32_t w, int32_t h, const std::vector<uint32_t>& rgb) {
  const int32_t rowBytes = (w * 3 + 3) & ~3;
  const uint32_t dataSize = static_cast<uint32_t>(rowBytes * h);
  std::vector<uint8_t> b(54 + dataSize, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, 54 + dataSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  b[26] = 1;
  b[28] = 24;
  put32(34, dataSize);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t c = rgb[static_cast<size_t>(y) * w + x];
      uint8_t* p = &b[54 + static_cast<size_t>(h - 1 - y) * rowBytes + x * 3];
      p[0] = uint8_t(c);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c >> 16);
    }
  FILE* f = std::fopen(file.c_str(), "wb");
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

// The headless backend with a display mode at this depth.
inline std::shared_ptr<dx::DirectDraw> DisplayAt(int32_t bpp) {
  plat::UseHeadlessBackend();
  auto dd = plat::CreateDirectDrawObject();
  dd->SetDisplayMode(640, 480, bpp, 0, 0);
  return dd;
}

// A surface of w x h loaded from the given pixels.
inline dx::SurfacePtr SurfaceOf(dx::DirectDraw& dd, int32_t w, int32_t h, const std::vector<uint32_t>& rgb,
                                const std::string& name = "pic") {
  auto dir = std::filesystem::temp_directory_path() / ("varnel-test-bmp-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  RemoveAtExit(dir);
  auto file = dir / (name + ".bmp");
  WriteBmp(file, w, h, rgb);
  auto s = dd.CreateSurfaceFromFile(file.string(), w, h);
  std::filesystem::remove(file);
  return s;
}

// Raw pixel of a surface through Lock / GetLockedPixel / Unlock.
inline uint32_t Raw(const dx::SurfacePtr& s, int32_t x, int32_t y) {
  s->Lock();
  uint32_t v = s->GetLockedPixel(x, y);
  s->Unlock();
  return v;
}

}  // namespace testsupport
