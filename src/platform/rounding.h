// The game's two number conversions. Fractions become integers by rounding to
// the nearest integer with halves to the even one (8.5 -> 8, 7.5 -> 8), never
// std::round's halves-away-from-zero; drawing positions are cut to 16 bits.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace vb {

// Halves to even, into 32 bits. Values beyond the 32-bit range saturate and NaN
// gives 0, so that no script number can make the conversion undefined.
inline int32_t RoundHalfEven(double v) {
  if (std::isnan(v)) return 0;
  double r = std::nearbyint(v);  // the default rounding mode: to nearest, ties to even
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

// The low 16 bits of a 32-bit value, as a signed 16-bit number (65536 + 100 -> 100).
inline int16_t Cut16(int32_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu));
}

// Adds without overflowing into undefined behaviour: the sum saturates at the 32-bit limits.
inline int32_t SatAdd(int32_t a, int32_t b) {
  int64_t s = static_cast<int64_t>(a) + b;
  if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(s);
}

}  // namespace vb
