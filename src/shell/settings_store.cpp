#include "shell/settings_store.h"

#include <charconv>
#include <optional>

#include "platform/files/from_chars.h"
#include "platform/platform.h"
#include "platform/rounding.h"
#include "shell/settings.h"

namespace SettingsStore {
namespace {
constexpr const char* kApp = "Orvindel";
constexpr const char* kSection = "Varnel";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int32_t ReadOne(const char* key, int32_t missing) {
  std::optional<std::string> text = plat::GetSetting(kApp, kSection, key);
  return text ? SettingNumber(*text) : missing;
}
}  // namespace

int32_t SettingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The number is only digits with at most one point; it is read as a double so that
  // a stored fraction rounds as every conversion does (halves to even) and a huge one saturates.
  const size_t start = i;
  size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  if (digits == 0) return 0;
  double value = 0;
  auto [end, error] = plat::FromChars(text.data() + start, text.data() + i, value, std::chars_format::fixed);
  (void)end;
  // Out of a double's range: a huge number saturates, a vanishing fraction is 0.
  if (error == std::errc::result_out_of_range) {
    const std::string_view number = text.substr(start, i - start);
    value = number.find_first_of("123456789") < number.find('.') ? 1e300 : 0;
  }
  return vb::RoundHalfEven(negative ? -value : value);
}

std::string SettingText(int32_t value) { return std::to_string(value); }

void ReadSettings() {
  settings.colorDepth = ReadOne("bit", 8);
  settings.lifeSetting = ReadOne("Life", 4);
}

void WriteSettings() {
  plat::SaveSetting(kApp, kSection, "bit", SettingText(settings.colorDepth));
  plat::SaveSetting(kApp, kSection, "Life", SettingText(settings.lifeSetting));
}

}  // namespace SettingsStore
