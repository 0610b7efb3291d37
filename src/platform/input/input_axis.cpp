#include "platform/input/input_axis.h"

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"

namespace plat {

namespace {
// -1 at one end, +1 at the other; 65535 steps between them, so both ends are exact.
double Unit(int32_t raw) {
  return (static_cast<double>(std::clamp(raw, -32768, 32767)) + 32768.0) / 65535.0 * 2.0 - 1.0;
}
}  // namespace

int32_t AxisFromSdl(int32_t raw, const AxisProps& props) {
  const double f = Unit(raw);
  const double a = std::fabs(f);
  const double dz = props.deadZone / 10000.0;
  const double sat = props.saturation / 10000.0;
  double scaled;
  if (a <= dz && dz > 0.0) {
    scaled = 0.0;
  } else if (a >= sat) {
    scaled = 1.0;
  } else {
    scaled = (a - dz) / (sat - dz);
  }
  const double half = (static_cast<double>(props.max) - props.min) / 2.0;
  const double centre = (static_cast<double>(props.max) + props.min) / 2.0;
  const double v = centre + (f < 0 ? -scaled : scaled) * half;
  return std::clamp(vb::RoundHalfEven(v), props.min, props.max);
}

int32_t AxisWithHat(int32_t raw, const AxisProps& props, bool hatTowardsMin, bool hatTowardsMax) {
  const int32_t reading = AxisFromSdl(raw, props);
  if (hatTowardsMin == hatTowardsMax) return reading;
  constexpr int32_t kRestZone = 2500;  // of 10000: where a stick let go comes to rest
  const double away = std::fabs(Unit(raw)) * 10000.0;
  if (away > std::max(kRestZone, props.deadZone)) return reading;
  return hatTowardsMin ? props.min : props.max;
}

int16_t SdlAxisFor(int32_t value, int32_t min, int32_t max) {
  if (max <= min) return 0;
  const int32_t v = std::clamp(value, min, max);
  const double raw = (static_cast<double>(v) - min) * 65535.0 / (static_cast<double>(max) - min) - 32768.0;
  return static_cast<int16_t>(std::clamp(vb::RoundHalfEven(raw), -32768, 32767));
}

}  // namespace plat
