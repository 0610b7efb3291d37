// The keyboard and pad algorithms on their own: every step raises dx::DxError
// on failure, and nothing here touches the game's globals, so the game's
// DDIMdl and the input library wrap the same steps with their own error rules.
#pragma once

#include <cstdint>

#include "input/DDIMdl.h"
#include "platform/dx.h"

namespace ddi {

constexpr int32_t DIDEVTYPE_JOYSTICK = 4;
constexpr int32_t DIEDFL_ATTACHEDONLY = 1;
constexpr int32_t DIFORMAT_KEYBOARD = 1;
constexpr int32_t DIFORMAT_JOYSTICK = 3;
constexpr int32_t DISCL_NONEXCLUSIVE_BACKGROUND = 10;
constexpr int32_t DISCL_NONEXCLUSIVE_FOREGROUND = 6;
constexpr int32_t DIPH_DEVICE = 0;
constexpr int32_t DIPH_BYOFFSET = 1;

// Creates the system keyboard into device, sets its format and level on hwnd and acquires it.
// On a failure after the creation, device holds the device, not acquired.
void SetUpKeyboard(dx::DirectInput& di, int32_t hwnd, dx::InputDevicePtr& device);

// The first pad from enumeration item `from` (1-based) on that has X, Y and buttons 0..7;
// a pad that fails the check is released and skipped. Null when none is left;
// chosen is the item number of the pad found.
dx::InputDevicePtr FindPad(dx::DirectInput& di, dx::DeviceEnum& pads, int32_t from, int32_t& chosen);

// Format, level on hwnd, dead zone 0, saturation 10000, range -5000..5000, acquire.
void SetUpPad(dx::InputDevice& pad, int32_t hwnd);

// One fresh reading (poll, then the state) into out; out is untouched when it raises.
void ReadPad(dx::InputDevice& pad, JoyReading& out);
// 0, or 1 + the lowest-numbered pressed button 0..7, from one fresh reading.
int32_t ReadPadButton(dx::InputDevice& pad);
// True (-1) when bit 7 of the key's byte is set; raises for codes outside 0..255.
int16_t ReadKey(dx::InputDevice& keyboard, int32_t key);

}  // namespace ddi
