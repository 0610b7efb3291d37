// How a pad axis reads: SDL's -32768..32767 mapped onto the range, dead zone
// and saturation that SetProperty gave, as DirectInput reports an axis.
#pragma once

#include <cstdint>

namespace plat {

struct AxisProps {
  int32_t min = 0, max = 65535;  // DirectInput's range before SetProperty
  int32_t deadZone = 0;          // 0..10000 of the way from centre to either end
  int32_t saturation = 10000;
};

// The reported position: both SDL ends reach min and max exactly; halves round to even.
int32_t AxisFromSdl(int32_t raw, const AxisProps& props);

// An axis with the pad's D-pad (its first hat) on it: while the stick rests, within a
// quarter of its travel from the centre (or within the dead zone when that is wider),
// a hat pushed towards one end reads that end (min or max) exactly, as the stick pushed
// all the way does; a stick pushed further wins, and a hat at rest on this axis (or
// pushed both ways) changes nothing.
int32_t AxisWithHat(int32_t raw, const AxisProps& props, bool hatTowardsMin, bool hatTowardsMax);

// The SDL position that reads back exactly as value in min..max (no dead zone,
// full saturation): what the harness sets so that `pad x N` reads N.
int16_t SdlAxisFor(int32_t value, int32_t min, int32_t max);

}  // namespace plat
