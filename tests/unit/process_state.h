// Process-wide state that tests change and must not hand on to the next test in
// the same process: the harness's path overrides and the start-up's owner structs.
// A test that needs them starts from what a fresh process has.
#pragma once

#include "devices/devices.h"
#include "platform/internal.h"
#include "shell/assets.h"
#include "shell/settings.h"

namespace testsupport {

// No path overrides for the life of this object; whatever was there before comes back after.
class NoPathOverrides {
 public:
  NoPathOverrides() : saved_(plat::pathOverrides()) { plat::pathOverrides() = plat::PathOverrides{}; }
  ~NoPathOverrides() { plat::pathOverrides() = saved_; }
  NoPathOverrides(const NoPathOverrides&) = delete;
  NoPathOverrides& operator=(const NoPathOverrides&) = delete;

 private:
  plat::PathOverrides saved_;
};

// Pictures, sounds, devices and settings as before the start-up ran (the loaders leave
// an entry as it was when its file is missing, so a second start-up would keep the first's).
inline void FreshShellState() {
  assets = Assets{};
  devices = Devices{};
  settings = Settings{};
}

}  // namespace testsupport
