#include "inputlib/DIDLL.h"

#include "input/ddi_core.h"
#include "inputlib/device_object.h"
#include "inputlib/library_backend.h"
#include "inputlib/window_input.h"
#include "platform/input/input_devices.h"

namespace brask {

namespace {
constexpr int32_t errObjectNotSet = 91;  // the runtime error of a call on no object
constexpr int32_t errTypeMismatch = 13;  // a value that does not read as a boolean

// BjoyEXIT as the method reads it: empty and null count as False.
Status ReadFlag(const comp::Variant& v, bool& flag) {
  const comp::Variant* p = &v;
  if (p->vt == (comp::VT_BYREF | comp::VT_VARIANT) && p->pvarVal) p = p->pvarVal;
  switch (p->vt) {
    case comp::VT_EMPTY:
    case comp::VT_NULL: flag = false; return comp::S_OK;
    case comp::VT_BOOL: flag = p->boolVal != 0; return comp::S_OK;
    case comp::VT_I2: flag = p->iVal != 0; return comp::S_OK;
    case comp::VT_I4: flag = p->lVal != 0; return comp::S_OK;
    case comp::VT_BYREF | comp::VT_BOOL: flag = p->pboolVal && *p->pboolVal != 0; return comp::S_OK;
    case comp::VT_BYREF | comp::VT_I2: flag = p->piVal && *p->piVal != 0; return comp::S_OK;
    case comp::VT_BYREF | comp::VT_I4: flag = p->plVal && *p->plVal != 0; return comp::S_OK;
    default: return comp::StatusFromError(errTypeMismatch);
  }
}
}  // namespace

bool DIDLL::Answers(const comp::Guid& iid) const { return iid == comp::IID_IDispatch || iid == IID__DIDLL; }

Status DIDLL::GetJoy(IInputDevice* DIDJoy, comp::Variant BjoyEXIT, int32_t* x, int32_t* y, VarBool* BT0, VarBool* BT1,
                     VarBool* BT2, VarBool* BT3, VarBool* BT4, VarBool* BT5, VarBool* BT6, VarBool* BT7) {
  bool found = false;
  if (const Status s = ReadFlag(BjoyEXIT, found); comp::Failed(s)) return s;
  if (!found) return comp::S_OK;  // no pad: nothing is written
  if (!x || !y) return comp::E_POINTER;
  const dx::InputDevicePtr pad = DeviceOf(DIDJoy);
  if (!pad) return comp::StatusFromError(errObjectNotSet);
  JoyReading reading;
  try {
    ddi::ReadPad(*pad, reading);
  } catch (const dx::DxError& e) { return comp::StatusFromError(e.number); }
  *x = reading.x;
  *y = reading.y;
  VarBool* buttons[8] = {BT0, BT1, BT2, BT3, BT4, BT5, BT6, BT7};
  for (int n = 0; n < 8; ++n) {
    if (buttons[n]) *buttons[n] = reading.BT[n];
  }
  return comp::S_OK;
}

Status DIDLL::GetKey(IInputDevice* DID, int32_t Key, VarBool* result) {
  if (!result) return comp::E_POINTER;
  *result = comp::VARIANT_FALSE;
  const dx::InputDevicePtr keyboard = DeviceOf(DID);
  if (!keyboard) return comp::S_OK;
  try {
    *result = ddi::ReadKey(*keyboard, Key);
  } catch (const dx::DxError&) {
    // Not acquired, or a code outside 0..255: the key reads as up.
  }
  return comp::S_OK;
}

Status DIDLL::Init() {
  InstallLibraryBackend();
  try {
    // Only the input object: the library links no pictures, sound or text, and a client
    // keeps no replay journal, so its readings are the live ones.
    diObject_ = WindowDirectInput(plat::MakeDirectInput());
  } catch (const dx::DxError& e) { return comp::StatusFromError(e.number); }
  return comp::S_OK;
}

Status DIDLL::InitJoyPad(int32_t hWnd, IInputDevice** DIDJoy, VarBool* BjoyEXIT) {
  if (!DIDJoy || !BjoyEXIT) return comp::E_POINTER;
  if (!diObject_) return comp::StatusFromError(errObjectNotSet);  // the enumeration has no object to ask
  dx::InputDevicePtr pad;
  try {
    auto pads = diObject_->GetDIEnumDevices(ddi::DIDEVTYPE_JOYSTICK, ddi::DIEDFL_ATTACHEDONLY);
    int32_t chosen = 0;
    pad = ddi::FindPad(*diObject_, *pads, 1, chosen);
    // Every pad tried and skipped left the device unset; with none attached it is untouched.
    if (!pad && pads->GetCount() > 0) StoreDevice(DIDJoy, nullptr);
  } catch (const dx::DxError& e) { return comp::StatusFromError(e.number); }
  if (!pad) return comp::S_OK;
  StoreDevice(DIDJoy, pad);
  *BjoyEXIT = comp::VARIANT_TRUE;
  // The set-up after the search is not protected: its failure goes to the client.
  try {
    ddi::SetUpPad(*pad, hWnd);
  } catch (const dx::DxError& e) { return comp::StatusFromError(e.number); }
  return comp::S_OK;
}

Status DIDLL::InitKeyBord(int32_t hWnd, IInputDevice** DID) {
  if (!DID) return comp::E_POINTER;
  if (!diObject_) return comp::S_OK;  // before Init: swallowed, DID as it was
  dx::InputDevicePtr keyboard;
  try {
    ddi::SetUpKeyboard(*diObject_, hWnd, keyboard);
  } catch (const dx::DxError&) {
    // Silent: a keyboard made before the failing step is handed over unacquired.
  }
  if (keyboard) StoreDevice(DID, keyboard);
  return comp::S_OK;
}

}  // namespace brask
