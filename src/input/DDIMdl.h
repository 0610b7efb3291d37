// DDIMdl: keyboard and game-pad set-up and queries. The algorithms take the
// DirectInput object and window handle as parameters so that BRASK_DLL can
// share them; the game's wrappers pass the program-wide devices.
#pragma once

#include <cstdint>

#include "platform/dx.h"
#include "platform/game_keys.h"

// Key codes (DirectInput scan codes) that the game uses: every key it reads is one of
// plat::keys::kRead, which is all a replay keeps of the keyboard.
namespace Key {
constexpr int32_t Escape = plat::keys::Escape, Z = plat::keys::Z, X = plat::keys::X, C = plat::keys::C,
                  V = plat::keys::V;
constexpr int32_t Up = plat::keys::Up, Left = plat::keys::Left, Right = plat::keys::Right, Down = plat::keys::Down;
}  // namespace Key

// One pad reading: axes -5000..5000 and BT0..BT7 as 16-bit booleans.
struct JoyReading {
  int32_t x = 0, y = 0;
  int16_t BT[8] = {};
  void Clear() { *this = JoyReading{}; }
};

namespace DDIMdl {
// Creates diObject and the keyboard device and acquires it; a failure shows an empty message box.
void InitKeyBord(dx::InputDevicePtr& device);
// Chooses the first attached pad with both axes and eight buttons; found := True when one is set up.
void InitJoyPad(dx::InputDevicePtr& device, int16_t& found);
// When found is False returns at once, writing nothing; otherwise fills all ten outputs.
void GetJoy(const dx::InputDevicePtr& device, int16_t found, JoyReading& out);
// 0, or 1 + the lowest-numbered pressed button 0..7.
int32_t GetJoyButton(const dx::InputDevicePtr& device, int16_t found);
// True (-1) when the key is down; False on any failure and for codes outside 0..255.
int16_t GetKey(const dx::InputDevicePtr& device, int32_t key);
// Returns once Z, V and BT0..BT4 are all up (waits through the platform between polls).
void WaitKeyRelease();
}  // namespace DDIMdl
