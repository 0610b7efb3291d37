// Reading a double from text as std::from_chars does. A standard library without the
// floating-point overload (libc++ before 17, the browser build's) gets the same result
// from strtod, which reads in the C locale as long as the program never sets another.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace plat {

// The strtod reading, for a library without the floating-point std::from_chars; the
// callers pass only digits, a point, a sign and an exponent. Out of a double's range it
// answers result_out_of_range and leaves value as it was, as std::from_chars does.
inline std::from_chars_result FromCharsByStrtod(const char* first, const char* last, double& value) {
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* ptr = first + (end - text.c_str());
  // strtod says ERANGE for a subnormal result too, which std::from_chars reads as a number.
  if (errno == ERANGE && (read == 0 || std::isinf(read))) return {ptr, std::errc::result_out_of_range};
  value = read;
  return {ptr, std::errc{}};
}

// Reads [first, last) into value as std::from_chars does.
inline std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                        std::chars_format format = std::chars_format::general) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value, format);
#else
  (void)format;
  return FromCharsByStrtod(first, last, value);
#endif
}

}  // namespace plat
