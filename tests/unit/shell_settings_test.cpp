// A stored setting's text to its number, and a number to the text it is stored as.
#include <gtest/gtest.h>

#include <limits>

#include "shell/settings_store.h"

namespace {

TEST(SettingsText, LeadingNumberRoundedHalvesToEven) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"16", 16},
      {"8", 8},
      {"-1", -1},
      {"+7", 7},
      {"  12", 12},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"8.5", 8},
      {"9.5", 10},
      {"-2.5", -2},
      {"4.4999", 4},
      {".5", 0},
      {"1.5x", 2},
      {"99999999999999", std::numeric_limits<int32_t>::max()},
  };
  for (const Case& c : cases) EXPECT_EQ(SettingsStore::SettingNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(SettingsText, DecimalTextWithASignOnlyWhenNegative) {
  EXPECT_EQ(SettingsStore::SettingText(16), "16");
  EXPECT_EQ(SettingsStore::SettingText(0), "0");
  EXPECT_EQ(SettingsStore::SettingText(-1), "-1");
}

}  // namespace
