// The game's input module: the shared steps of ddi_core with the game's error
// rules, on the program-wide devices.
#include "input/DDIMdl.h"

#include "devices/devices.h"
#include "input/ddi_core.h"
#include "platform/platform.h"

namespace DDIMdl {

namespace {
constexpr int16_t vbTrue = -1;
}

void InitKeyBord(dx::InputDevicePtr& device) {
  try {
    if (!devices.dxRoot) throw dx::DxError(91, "no DirectX root object");  // 91: object not set
    devices.diObject = devices.dxRoot->DirectInputCreate();
    ddi::SetUpKeyboard(*devices.diObject, plat::WindowHandle(), device);
  } catch (const dx::DxError&) {
    // The only word the game gives about it: an empty box. Every GetKey then reads up.
    plat::MessageBox("", "Varnel");
  }
}

void InitJoyPad(dx::InputDevicePtr& device, int16_t& found) {
  if (!devices.diObject) return;  // keyboard set-up failed at its first step: no pad either
  try {
    auto pads = devices.diObject->GetDIEnumDevices(ddi::DIDEVTYPE_JOYSTICK, ddi::DIEDFL_ATTACHEDONLY);
    int32_t next = 1;
    while (true) {
      int32_t chosen = 0;
      dx::InputDevicePtr pad = ddi::FindPad(*devices.diObject, *pads, next, chosen);
      if (!pad) return;  // none qualified: the flag and the device stay as they were
      try {
        ddi::SetUpPad(*pad, plat::WindowHandle());
      } catch (const dx::DxError&) {
        next = chosen + 1;  // a pad that cannot be set up is skipped like one that failed the check
        continue;
      }
      device = pad;
      found = vbTrue;
      return;
    }
  } catch (const dx::DxError&) {
    // The enumeration itself failed: no pad.
  }
}

void GetJoy(const dx::InputDevicePtr& device, int16_t found, JoyReading& out) {
  if (!found || !device) return;
  try {
    ddi::ReadPad(*device, out);  // writes only once the reading succeeded
  } catch (const dx::DxError&) {
    // A lost pad leaves the caller's cleared outputs as they were.
  }
}

int32_t GetJoyButton(const dx::InputDevicePtr& device, int16_t found) {
  if (!found || !device) return 0;
  try {
    return ddi::ReadPadButton(*device);
  } catch (const dx::DxError&) { return 0; }
}

int16_t GetKey(const dx::InputDevicePtr& device, int32_t key) {
  if (!device) return 0;
  try {
    return ddi::ReadKey(*device, key);
  } catch (const dx::DxError&) { return 0; }
}

void WaitKeyRelease() {
  JoyReading pad;  // cleared once, not before every reading
  while (true) {
    GetJoy(devices.joyDevice, devices.joyExists, pad);
    const bool z = GetKey(devices.keyDevice, Key::Z) != 0;
    const bool v = GetKey(devices.keyDevice, Key::V) != 0;
    if (!z && !v && !pad.BT[0] && !pad.BT[1] && !pad.BT[2] && !pad.BT[3] && !pad.BT[4]) return;
    plat::Wait();
  }
}

}  // namespace DDIMdl
