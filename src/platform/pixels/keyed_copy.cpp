/*
 * Copies a block row by row, choosing the row routine by pixel size: one, two and four bytes are
 * compared and blended sixteen bytes at a time, three bytes singly. Pixels move through memcpy, so
 * neither buffer has to be aligned.
 */
#include "platform/pixels/keyed_copy.h"

#include <cstring>

namespace plat {

namespace {
// GCC's and clang's vector types: 16 bytes is the width every x86-64 machine has.
template <class Px>
struct Lanes;
template <>
struct Lanes<uint8_t> {
  typedef uint8_t Vec __attribute__((vector_size(16)));
};
template <>
struct Lanes<uint16_t> {
  typedef uint16_t Vec __attribute__((vector_size(16)));
};
template <>
struct Lanes<uint32_t> {
  typedef uint32_t Vec __attribute__((vector_size(16)));
};

template <class Px>
void KeyedRow(const uint8_t* src, uint8_t* dst, int32_t count, Px key) {
  using Vec = typename Lanes<Px>::Vec;
  constexpr int32_t kLanes = 16 / sizeof(Px);
  // Adding the scalar to a zero vector repeats the key in every lane.
  const Vec keys = Vec{} + key;
  int32_t i = 0;
  // With 2-byte pixels a row of 21 takes two steps of 8, and the loop below does the last 5, so
  // nothing past the row is touched.
  for (; i + kLanes <= count; i += kLanes) {
    Vec s, d;
    std::memcpy(&s, src + i * sizeof(Px), sizeof(Vec));
    std::memcpy(&d, dst + i * sizeof(Px), sizeof(Vec));
    const Vec shown = reinterpret_cast<Vec>(s != keys);  // all ones where the source is not the key
    d = (s & shown) | (d & ~shown);
    std::memcpy(dst + i * sizeof(Px), &d, sizeof(Vec));
  }
  for (; i < count; ++i) {
    Px s;
    std::memcpy(&s, src + i * sizeof(Px), sizeof(Px));
    if (s != key) std::memcpy(dst + i * sizeof(Px), &s, sizeof(Px));
  }
}

// Three-byte pixels fit no vector lane: pixel by pixel.
void KeyedRow24(const uint8_t* src, uint8_t* dst, int32_t count, uint32_t key) {
  for (int32_t i = 0; i < count; ++i, src += 3, dst += 3) {
    const uint32_t s = uint32_t{src[0]} | uint32_t{src[1]} << 8 | uint32_t{src[2]} << 16;
    if (s != key) std::memcpy(dst, src, 3);
  }
}
}  // namespace

void KeyedCopy(const uint8_t* src, int32_t srcPitch, uint8_t* dst, int32_t dstPitch, int32_t w, int32_t h,
               int32_t bytes, uint32_t key) {
  for (int32_t y = 0; y < h; ++y, src += srcPitch, dst += dstPitch) {
    switch (bytes) {
      case 1: KeyedRow<uint8_t>(src, dst, w, static_cast<uint8_t>(key)); break;
      case 2: KeyedRow<uint16_t>(src, dst, w, static_cast<uint16_t>(key)); break;
      // KeyedRow24 builds its pixel with a zero top byte, so a key with bits above the low 24
      // would match nothing unless masked here.
      case 3: KeyedRow24(src, dst, w, key & 0xFFFFFFu); break;
      default: KeyedRow<uint32_t>(src, dst, w, key); break;
    }
  }
}

}  // namespace plat
