// The two settings in the per-user store: application "Orvindel", section "Varnel",
// keys "bit" and "Life", values as decimal text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace SettingsStore {
// The leading decimal number of a stored text, rounded halves to even; 0 when there is none.
int32_t SettingNumber(std::string_view text);
// The decimal text a value is stored as: "-" for a negative value, no sign or blank otherwise.
std::string SettingText(int32_t value);
// Start-up step 1: colorDepth from "bit" (8 when missing), lifeSetting from "Life" (4 when missing).
void ReadSettings();
// Shutdown step 4: "bit" then "Life", changed or not.
void WriteSettings();
}  // namespace SettingsStore
