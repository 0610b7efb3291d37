// The number reader's table of cases: what plat::FromChars makes of a text in a format
// (where the number ends, the error, the value). The unit tests run it through both of
// its readings; the browser build runs it too (tests/web/number_reading.cpp), where the
// reading goes through strtod.
#pragma once

#include <charconv>
#include <system_error>

namespace number_cases {

constexpr double kUntouched = -7.5;  // the value a failed reading leaves as it was

struct NumberCase {
  const char* text;
  std::chars_format format;
  int end;  // characters read
  std::errc ec;
  double value;
  const char* why;
};

constexpr auto kFixed = std::chars_format::fixed, kGeneral = std::chars_format::general,
               kScientific = std::chars_format::scientific;
constexpr std::errc kFine{}, kInvalid = std::errc::invalid_argument, kRange = std::errc::result_out_of_range;

// clang-format off
constexpr NumberCase kNumberCases[] = {
    {"8e0",      kFixed,      1, kFine,    8,          "the settings' fixed format stops at the exponent"},
    {"8e0",      kGeneral,    3, kFine,    8,          "the script's general format reads it"},
    {"8e0",      kScientific, 3, kFine,    8,          ""},
    {"8",        kScientific, 0, kInvalid, kUntouched, "the scientific format alone needs an exponent"},
    {"12E",      kGeneral,    2, kFine,    12,         "an exponent needs a digit"},
    {"12e-",     kGeneral,    2, kFine,    12,         ""},
    {"-1.5E+2",  kGeneral,    7, kFine,    -150,       ""},
    {"1.5e3x",   kGeneral,    5, kFine,    1500,       "what follows the number is left"},
    {"007.250",  kFixed,      7, kFine,    7.25,       ""},
    {"0.1",      kFixed,      3, kFine,    0.1,        ""},
    {".5",       kFixed,      2, kFine,    0.5,        ""},
    {"3.",       kFixed,      2, kFine,    3,          ""},
    {"-.5",      kGeneral,    3, kFine,    -0.5,       ""},
    {"1.2.3",    kGeneral,    3, kFine,    1.2,        "one point"},
    {"9007199254740993", kGeneral, 16, kFine, 9007199254740992, "halfway: to even"},
    {"0.30000000000000004", kGeneral, 19, kFine, 0.30000000000000004, ""},
    {"4.9e-324", kGeneral,    8, kFine,    4.9e-324,   "the least subnormal reads"},
    {"1e400",    kGeneral,    5, kRange,   kUntouched, "beyond a double"},
    {"-1e999",   kGeneral,    6, kRange,   kUntouched, ""},
    {"1e-400",   kGeneral,    6, kRange,   kUntouched, "below the least subnormal"},
    {"1e400",    kFixed,      1, kFine,    1,          "fixed: only the 1"},
    {"0x1p3",    kGeneral,    1, kFine,    0,          "no hexadecimal form: the 0 before the x"},
    {"+1",       kGeneral,    0, kInvalid, kUntouched, "no plus sign"},
    {" 1",       kGeneral,    0, kInvalid, kUntouched, "no blank in front"},
    {"-",        kGeneral,    0, kInvalid, kUntouched, ""},
    {".",        kFixed,      0, kInvalid, kUntouched, ""},
    {"e5",       kGeneral,    0, kInvalid, kUntouched, ""},
    {"inf",      kGeneral,    0, kInvalid, kUntouched, "no infinity, in either build"},
    {"nan",      kGeneral,    0, kInvalid, kUntouched, "no NaN, in either build"},
    {"",         kGeneral,    0, kInvalid, kUntouched, ""},
};
// clang-format on

}  // namespace number_cases
