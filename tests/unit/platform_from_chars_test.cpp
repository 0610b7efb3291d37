// The number reader reads the same in every build: where the number ends is its own rule,
// and the value comes from std::from_chars on the desktop and from strtod in the browser.
// Both readings run here, over the table of cases (which the browser build runs as well)
// and against std::from_chars itself on more texts.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstring>

#include "platform/files/from_chars.h"
#include "platform_number_cases.h"

namespace {

using number_cases::kUntouched;

std::string FormatName(std::chars_format f) {
  return f == std::chars_format::fixed ? "fixed" : f == std::chars_format::scientific ? "scientific" : "general";
}

TEST(NumberReading, TheTableOfCasesInBothReadings) {
  for (const number_cases::NumberCase& c : number_cases::kNumberCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << FormatName(c.format) << " " << c.why);
    const char* last = c.text + std::strlen(c.text);
    double byLibrary = kUntouched, byStrtod = kUntouched;
    const auto library = plat::FromChars(c.text, last, byLibrary, c.format);
    const auto strtod = plat::FromCharsByStrtod(c.text, last, byStrtod, c.format);
    for (const auto& [result, value] : {std::pair{library, byLibrary}, std::pair{strtod, byStrtod}}) {
      EXPECT_EQ(result.ptr - c.text, c.end);
      EXPECT_EQ(result.ec, c.ec);
      EXPECT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(c.value)) << value;
    }
  }
}

class StrtodReading : public ::testing::TestWithParam<const char*> {};

// In the forms the reader takes, the strtod reading gives what std::from_chars gives, to the bit.
TEST_P(StrtodReading, AgreesWithTheStandardLibrary) {
  const char* text = GetParam();
  const char* last = text + std::strlen(text);
  for (std::chars_format format : {std::chars_format::general, std::chars_format::fixed}) {
    double want = kUntouched, got = kUntouched;  // both left as they are on an error
    const auto expected = std::from_chars(text, last, want, format);
    const auto actual = plat::FromCharsByStrtod(text, last, got, format);
    EXPECT_EQ(actual.ec, expected.ec) << FormatName(format);
    EXPECT_EQ(actual.ptr - text, expected.ptr - text) << FormatName(format);
    EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want))
        << FormatName(format) << ": " << got << " against " << want;
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, StrtodReading,
                         ::testing::Values("0", "4", "-12", "2.5", "0.1", "1.5e3", "12E", "12e-", "007.250",
                                           "123456789012345678901234567890", "0.30000000000000004",
                                           "2.2250738585072011e-308", "1e308", "1.8e308", "1e-400", "-1e999",
                                           "9007199254740993", ".5", "3.", "1e1x", "8e0", "-8E+1", "1.2.3", "+1", " 1",
                                           "-", ".", "0x10"));

}  // namespace
