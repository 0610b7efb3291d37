// Deterministic noise for the art: an integer hash, smooth value noise and its
// fractal sum. Same numbers on every machine and every run.
#pragma once

#include <cmath>
#include <cstdint>

namespace art {

inline uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}
inline double Hash01(uint32_t x, uint32_t y, uint32_t seed) {
  return (Hash(x, y, seed) & 0xFFFFFF) / double(0x1000000);
}

inline double ValueNoise(double x, double y, uint32_t seed) {
  double fx = std::floor(x), fy = std::floor(y);
  int ix = int(fx), iy = int(fy);
  double tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  auto v = [&](int i, int j) { return Hash01(uint32_t(ix + i), uint32_t(iy + j), seed); };
  double a = v(0, 0) + (v(1, 0) - v(0, 0)) * tx;
  double b = v(0, 1) + (v(1, 1) - v(0, 1)) * tx;
  return a + (b - a) * ty;
}

// Sum of octaves, 0..1.
inline double Fbm(double x, double y, uint32_t seed, int octaves = 4) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * ValueNoise(x, y, seed + uint32_t(o) * 101u);
    norm += amp;
    x *= 2.03;
    y *= 2.03;
    amp *= 0.5;
  }
  return sum / norm;
}

}  // namespace art
