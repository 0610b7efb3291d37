// What a client of BRASK_DLL needs: the identifiers it registers under, the
// class's default interface _DIDLL and the device objects it hands out.
// The keyboard and pad reading of the game, offered to other programs.
#pragma once

#include <cstdint>

#include "inputlib/comp.h"

namespace brask {

using comp::Status;
using comp::VarBool;

// The library file in the program folder.
constexpr const char* libraryFile = "libBRASK_DLL.so";
constexpr const char* progIdDIDLL = "BRASK_DLL.DIDLL";

constexpr comp::Guid LIBID_BRASK_DLL{0x7697F6A4, 0x80EB, 0x405C, {0xB5, 0x90, 0x76, 0x5C, 0x4E, 0xE1, 0x1B, 0x76}};
constexpr comp::Guid CLSID_DIDLL{0x9EA251BA, 0x7CBA, 0x4040, {0x92, 0xC8, 0xC5, 0x46, 0xA7, 0xD2, 0x0B, 0x6B}};
constexpr comp::Guid IID__DIDLL{0x5F43AC25, 0x1861, 0x470E, {0x98, 0xFC, 0x57, 0x13, 0x4C, 0x21, 0x39, 0xA3}};
constexpr comp::Guid IID_IInputDevice{0x6B1A3A21, 0x2B7A, 0x490E, {0x9D, 0x48, 0x17, 0x08, 0x8F, 0xFA, 0xA9, 0x6A}};

// Dispatch ids of _DIDLL's methods, in slot order.
constexpr comp::DispId DISPID_GetJoy = 0x60030000;
constexpr comp::DispId DISPID_GetKey = 0x60030001;
constexpr comp::DispId DISPID_Init = 0x60030002;
constexpr comp::DispId DISPID_InitJoyPad = 0x60030003;
constexpr comp::DispId DISPID_InitKeyBord = 0x60030004;

// A keyboard or pad device. The client owns it: it unacquires and releases it when done.
class IInputDevice : public comp::IUnknown {
 public:
  virtual Status Acquire() = 0;
  virtual Status Unacquire() = 0;

 protected:
  ~IInputDevice() = default;
};

// The default dual interface of DIDLL. Call Init first, then InitKeyBord and
// InitJoyPad, then GetKey and GetJoy as often as needed. hWnd is the SDL window id
// of the client's window (0: no window, every key reads as up); keys are seen only
// while that window has the keyboard focus. Use an instance from the thread that made it.
class _DIDLL : public comp::IDispatch {
 public:
  // When BjoyEXIT reads True (a nonzero boolean or integer), one fresh reading of the pad
  // into x, y and every button given (null = left out); when it is False, empty or null,
  // nothing is written. A failed poll or read is returned, outputs untouched.
  virtual Status GetJoy(IInputDevice* DIDJoy, comp::Variant BjoyEXIT, int32_t* x, int32_t* y, VarBool* BT0,
                        VarBool* BT1, VarBool* BT2, VarBool* BT3, VarBool* BT4, VarBool* BT5, VarBool* BT6,
                        VarBool* BT7) = 0;
  // *result := True when the key (scan code 0..255) is down; False on every failure.
  virtual Status GetKey(IInputDevice* DID, int32_t Key, VarBool* result) = 0;
  // A new root object and DirectInput object for this instance, replacing earlier ones.
  virtual Status Init() = 0;
  // Searches the attached pads for one with both axes and eight buttons, puts it in
  // *DIDJoy (the old one released), sets *BjoyEXIT True, then sets it up on hWnd;
  // a failed set-up is returned. Before Init: a failed status, *BjoyEXIT untouched.
  virtual Status InitJoyPad(int32_t hWnd, IInputDevice** DIDJoy, VarBool* BjoyEXIT) = 0;
  // The system keyboard into *DID (the old one released), set up on hWnd and acquired.
  // Always succeeds: before Init *DID stays as it was; a later step's failure leaves it unacquired.
  virtual Status InitKeyBord(int32_t hWnd, IInputDevice** DID) = 0;

 protected:
  ~_DIDLL() = default;
};

}  // namespace brask

// The library's entry points (C linkage, found by name).
extern "C" {
// Writes the class and its prog id into the registration store with this library's path.
COMP_EXPORT comp::Status DllRegisterServer();
// Removes them again.
COMP_EXPORT comp::Status DllUnregisterServer();
// The class factory of DIDLL (iid IClassFactory or IUnknown); CLASS_E_CLASSNOTAVAILABLE for other classes.
COMP_EXPORT comp::Status DllGetClassObject(const comp::Guid* clsid, const comp::Guid* iid, void** out);
// S_OK when no object the library made is alive and no factory lock is held, else S_FALSE.
COMP_EXPORT comp::Status DllCanUnloadNow();
}
