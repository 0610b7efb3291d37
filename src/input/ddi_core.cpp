/*
 * Sets up and reads a keyboard and a game pad through DirectInput. A pad passes through FindPad,
 * then SetUpPad, then the two pad reads; a keyboard through SetUpKeyboard, then ReadKey. Nothing
 * is kept between calls, so the caller holds the device and passes it in. Errors are caught only
 * while FindPad tests a pad; the others reach the caller.
 */
#include "input/ddi_core.h"

#include <string>

namespace ddi {

namespace {
constexpr int16_t vbTrue = -1, vbFalse = 0;
constexpr int32_t objectOffsets[10] = {0, 4, 48, 49, 50, 51, 52, 53, 54, 55};  // X, Y, buttons 0..7
constexpr int32_t axisX = 0, axisY = 4;
}  // namespace

void SetUpKeyboard(dx::DirectInput& di, int32_t hwnd, dx::InputDevicePtr& device) {
  device = di.CreateDevice("GUID_SysKeyboard");
  device->SetCommonDataFormat(DIFORMAT_KEYBOARD);
  // Background, so the keyboard keeps reporting while the window is not in front.
  device->SetCooperativeLevel(hwnd, DISCL_NONEXCLUSIVE_BACKGROUND);
  device->Acquire();
}

dx::InputDevicePtr FindPad(dx::DirectInput& di, dx::DeviceEnum& pads, int32_t from, int32_t& chosen) {
  const int32_t count = pads.GetCount();
  for (int32_t i = from; i <= count; ++i) {
    dx::InputDevicePtr pad;
    try {
      pad = di.CreateDevice(pads.GetItem(i)->GetGuidInstance());
      // The call serves as a test: an offset the pad lacks raises, which ends this pad's turn.
      for (int32_t offset : objectOffsets) pad->GetObjectInfo(offset, DIPH_BYOFFSET);
    } catch (const dx::DxError&) {
      continue;  // lacks an axis or a button, or cannot be created: released and skipped
    }
    chosen = i;
    return pad;
  }
  return nullptr;
}

void SetUpPad(dx::InputDevice& pad, int32_t hwnd) {
  pad.SetCommonDataFormat(DIFORMAT_JOYSTICK);
  pad.SetCooperativeLevel(hwnd, DISCL_NONEXCLUSIVE_FOREGROUND);
  dx::PropRange p;
  p.lHow = DIPH_BYOFFSET;
  p.lData = 0;
  p.lObj = axisX;
  pad.SetProperty("DIPROP_DEADZONE", p);
  p.lObj = axisY;
  pad.SetProperty("DIPROP_DEADZONE", p);
  // In hundredths of a percent of the axis travel, so the axis saturates only at its very end.
  p.lData = 10000;
  p.lObj = axisX;
  pad.SetProperty("DIPROP_SATURATION", p);
  p.lObj = axisY;
  pad.SetProperty("DIPROP_SATURATION", p);
  dx::PropRange range;
  range.lHow = DIPH_DEVICE;
  range.lObj = 0;
  range.lMin = -5000;
  range.lMax = 5000;
  pad.SetProperty("DIPROP_RANGE", range);
  // Comes last because DirectInput refuses a new data format or range on an acquired device.
  pad.Acquire();
}

void ReadPad(dx::InputDevice& pad, JoyReading& out) {
  pad.Poll();
  dx::JoyState state;
  pad.GetDeviceStateJoystick(state);
  out.x = state.x;
  out.y = state.y;
  for (int n = 0; n < 8; ++n) out.BT[n] = (state.buttons[n] & 0x80) ? vbTrue : vbFalse;
}

int32_t ReadPadButton(dx::InputDevice& pad) {
  pad.Poll();
  dx::JoyState state;
  pad.GetDeviceStateJoystick(state);
  for (int32_t n = 0; n < 8; ++n) {
    // With buttons 2 and 5 down, n stops at 2 and the result is 3.
    if (state.buttons[n] & 0x80) return n + 1;
  }
  return 0;
}

int16_t ReadKey(dx::InputDevice& keyboard, int32_t key) {
  uint8_t state[256];
  keyboard.GetDeviceStateKeyboard(state);
  // Checked after the device read, so a failing keyboard raises its own error even for a bad code.
  if (key < 0 || key > 255) throw dx::DxError(9, "key code outside 0..255");  // 9: subscript out of range
  return (state[key] & 0x80) ? vbTrue : vbFalse;
}

}  // namespace ddi
