// The platform's input devices as component objects that a client owns.
#pragma once

#include "inputlib/brask_dll.h"
#include "platform/dx.h"

namespace brask {

// A new device object holding device, with one reference (the caller's).
IInputDevice* MakeDeviceObject(dx::InputDevicePtr device);

// The platform device inside p when p is a device object of this library, else null
// (p null, or another kind of object).
dx::InputDevicePtr DeviceOf(comp::IUnknown* p);

// Stores device into *slot as a new device object, releasing what the slot held;
// a null device empties the slot.
void StoreDevice(IInputDevice** slot, dx::InputDevicePtr device);

}  // namespace brask
