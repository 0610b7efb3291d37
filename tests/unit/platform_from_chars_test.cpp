// The strtod reading that the browser build uses in place of the floating-point
// std::from_chars gives what std::from_chars gives, for the texts the settings and
// script number readers pass: the same value to the bit, the same end, the same error.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstring>

#include "platform/from_chars.h"

namespace {

class StrtodReading : public ::testing::TestWithParam<const char*> {};

TEST_P(StrtodReading, AgreesWithTheStandardLibrary) {
  const char* text = GetParam();
  const char* last = text + std::strlen(text);
  double want = -7.5, got = -7.5;  // both left as they are on an error
  const auto expected = std::from_chars(text, last, want);
  const auto actual = plat::FromCharsByStrtod(text, last, got);
  EXPECT_EQ(actual.ec, expected.ec);
  EXPECT_EQ(actual.ptr - text, expected.ptr - text);
  EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want)) << got << " against " << want;
}

INSTANTIATE_TEST_SUITE_P(Texts, StrtodReading,
                         ::testing::Values("0", "4", "-12", "2.5", "0.1", "1.5e3", "12E", "12e-", "007.250",
                                           "123456789012345678901234567890", "0.30000000000000004",
                                           "2.2250738585072011e-308", "1e308", "1.8e308", "1e-400", "-1e999",
                                           "9007199254740993", ".5", "3.", "1e1x"));

}  // namespace
