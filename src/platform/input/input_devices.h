// DirectInput over SDL: the system keyboard (the backend's keyboard state by
// scan code) and game pads (SDL joysticks, virtual ones included).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dx.h"

namespace plat {

// Starts SDL's joysticks on their own, with events taken while no window has
// the focus (without that, virtual and background pads read as zero); false when SDL refuses.
bool InitSdlJoysticks();

// The instance id string of the SDL joystick with this instance id.
std::string PadInstanceGuid(int32_t sdlInstanceId);

// A DirectInput object; its pads are the SDL joysticks attached when it enumerates.
std::shared_ptr<dx::DirectInput> MakeDirectInput();

}  // namespace plat
