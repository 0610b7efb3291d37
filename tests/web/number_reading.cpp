// The number reader's table of cases in the browser build, where plat::FromChars reads
// through strtod: run under node by node_scenarios.sh. Prints each case that differs;
// exits 1 when any does.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/files/from_chars.h"
#include "platform_number_cases.h"

namespace {
// The same double to the bit (the browser build's library has no std::bit_cast).
bool SameBits(double a, double b) {
  uint64_t x = 0, y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}
}  // namespace

int main() {
  int failed = 0, count = 0;
  for (const number_cases::NumberCase& c : number_cases::kNumberCases) {
    ++count;
    double value = number_cases::kUntouched;
    const auto result = plat::FromChars(c.text, c.text + std::strlen(c.text), value, c.format);
    if (result.ptr - c.text == c.end && result.ec == c.ec && SameBits(value, c.value)) continue;
    ++failed;
    std::printf("FAIL \"%s\" format %d: read %d characters, error %d, value %.17g; expected %d, %d, %.17g (%s)\n",
                c.text, static_cast<int>(c.format), static_cast<int>(result.ptr - c.text), static_cast<int>(result.ec),
                value, c.end, static_cast<int>(c.ec), c.value, c.why);
  }
  std::printf("number_reading: %d of %d cases as in the table\n", count - failed, count);
  return failed == 0 ? 0 : 1;
}
