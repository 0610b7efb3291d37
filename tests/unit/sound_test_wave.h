// Writes small wave files for the sound tests.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sound_test {

inline void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
inline void Put32(std::string& s, uint32_t v) {
  Put16(s, static_cast<uint16_t>(v & 0xFFFF));
  Put16(s, static_cast<uint16_t>(v >> 16));
}

// An 8-bit mono PCM file at the given rate, as the game's waves are made.
inline std::filesystem::path WriteWave(const std::filesystem::path& path, const std::vector<uint8_t>& samples,
                                       uint32_t rate = 11025) {
  std::string s = "RIFF";
  Put32(s, static_cast<uint32_t>(36 + samples.size()));
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);  // PCM
  Put16(s, 1);  // mono
  Put32(s, rate);
  Put32(s, rate);  // bytes per second
  Put16(s, 1);     // block align
  Put16(s, 8);     // bits
  s += "data";
  Put32(s, static_cast<uint32_t>(samples.size()));
  s.append(samples.begin(), samples.end());
  std::ofstream(path, std::ios::binary) << s;
  return path;
}

// A fresh folder of its own under the system's temporary folder.
inline std::filesystem::path MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "varnel-sound-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace sound_test
