// The settings file on raw bytes. Reading it never fails; the shutdown's write then
// stores both values so that the next start reads exactly them, and a key of another
// section that was readable before stays readable with the same value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "shell/settings.h"
#include "shell/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSilentBackend();
  const auto file = fuzz::Scratch() / "settings.ini";
  plat::pathOverrides().settingsFile = file;
  fuzz::WriteFile(file, data, size);

  const auto otherBefore = plat::GetSetting("Orvindel", "Other", "keep");
  SettingsStore::ReadSettings();
  const int32_t bit = settings.colorDepth, life = settings.lifeSetting;
  SettingsStore::WriteSettings();
  settings.colorDepth = settings.lifeSetting = -12345;
  SettingsStore::ReadSettings();
  if (settings.colorDepth != bit || settings.lifeSetting != life)
    fuzz::Fail("the values written are not the values read back: bit " + std::to_string(bit) + " -> " +
               std::to_string(settings.colorDepth) + ", Life " + std::to_string(life) + " -> " +
               std::to_string(settings.lifeSetting));
  if (plat::GetSetting("Orvindel", "Other", "keep") != otherBefore) fuzz::Fail("another section's key changed");
  return 0;
}
