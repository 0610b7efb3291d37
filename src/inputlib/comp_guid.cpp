/*
 * Converts ids between binary form and braced hex text, each direction undoing the other, and
 * empties variants.
 */
#include <cstdio>

#include "inputlib/comp.h"

namespace comp {

std::string GuidToString(const Guid& g) {
  // The text is 38 characters plus the terminator, so 40 bytes hold it.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2, g.data3,
                g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  return text;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

// Writes out only once the whole text has matched, so a failed parse leaves it as it was. Hex
// digits of either case are accepted.
bool GuidFromString(std::string_view text, Guid& out) {
  // Digit groups of 8, 4, 4, 4 and 12 between the braces, dashes between them.
  constexpr std::string_view shape = "{........-....-....-....-............}";
  if (text.size() != shape.size()) return false;
  uint8_t bytes[16] = {};
  int nibble = 0;
  for (size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] != '.') {
      if (text[i] != shape[i]) return false;
      continue;
    }
    const int d = HexDigit(text[i]);
    if (d < 0) return false;
    // The second digit of a pair shifts the first one up: '9' then 'E' gives 0x09, then 0x9E.
    bytes[nibble / 2] = static_cast<uint8_t>(bytes[nibble / 2] << 4 | d);
    ++nibble;
  }
  Guid g;
  g.data1 = static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
  g.data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  g.data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) g.data4[i] = bytes[8 + i];
  out = g;
  return true;
}

void VariantClear(Variant& v) {
  // By-reference variants carry a different vt, so the object they refer to is not released here.
  if ((v.vt == VT_UNKNOWN || v.vt == VT_DISPATCH) && v.punkVal) v.punkVal->Release();
  v = Variant{};
}

}  // namespace comp
