// Reading a double from text as std::from_chars does, alike in every build. Which text is
// the number is decided here, by std::from_chars's own rule for the format; only its value
// comes from the library: std::from_chars, or, in a standard library without the
// floating-point overload (libc++ before 17, the browser build's), strtod, which reads in
// the C locale as long as the program never sets another.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace plat {

// The end of the number at the start of [first, last) in this format (first when there is
// none): an optional '-', digits with at most one point and at least one digit, then, where
// the format takes one, an exponent ('e' or 'E', an optional sign, at least one digit). A
// scientific format without the fixed one needs the exponent. No "inf", "nan" or hexadecimal
// form is read: the callers pass only digits, a point, a sign and an exponent.
inline const char* NumberEnd(const char* first, const char* last, std::chars_format format) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const char* p = first;
  if (p != last && *p == '-') ++p;
  const char* digits = p;
  while (p != last && digit(*p)) ++p;
  bool any = p != digits;
  if (p != last && *p == '.') {
    const char* fraction = ++p;
    while (p != last && digit(*p)) ++p;
    any = any || p != fraction;
  }
  if (!any) return first;
  const bool scientific = (format & std::chars_format::scientific) == std::chars_format::scientific;
  const bool fixed = (format & std::chars_format::fixed) == std::chars_format::fixed;
  if (scientific && p != last && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    if (e != last && (*e == '+' || *e == '-')) ++e;
    const char* exponent = e;
    while (e != last && digit(*e)) ++e;
    if (e != exponent) return e;
  }
  return scientific && !fixed ? first : p;
}

// The strtod reading of the number NumberEnd finds, for a library without the floating-point
// std::from_chars. Out of a double's range it answers result_out_of_range and leaves value as
// it was, as std::from_chars does.
inline std::from_chars_result FromCharsByStrtod(const char* first, const char* last, double& value,
                                                std::chars_format format = std::chars_format::general) {
  const char* end = NumberEnd(first, last, format);
  if (end == first) return {first, std::errc::invalid_argument};
  const std::string text(first, end);
  errno = 0;
  const double read = std::strtod(text.c_str(), nullptr);
  // strtod says ERANGE for a subnormal result too, which std::from_chars reads as a number.
  if (errno == ERANGE && (read == 0 || std::isinf(read))) return {end, std::errc::result_out_of_range};
  value = read;
  return {end, std::errc{}};
}

// Reads [first, last) into value as std::from_chars does, the same in every build.
inline std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                        std::chars_format format = std::chars_format::general) {
#if defined(__cpp_lib_to_chars)
  const char* end = NumberEnd(first, last, format);
  if (end == first) return {first, std::errc::invalid_argument};
  return std::from_chars(first, end, value, format);
#else
  return FromCharsByStrtod(first, last, value, format);
#endif
}

}  // namespace plat
