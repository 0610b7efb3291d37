// Constructors of the service objects that the root object hands out.
#pragma once

#include <memory>

#include "platform/dx.h"

namespace plat {
std::shared_ptr<dx::DirectDraw> CreateDirectDrawObject();
// Opens the audio output through the backend (once per process); raises DxError when there is
// no device, so the game's sound object stays empty and it runs silent.
std::shared_ptr<dx::DirectSound> CreateDirectSoundObject();
// Its readings go through the replay's journal (input/input_devices.h makes one without).
std::shared_ptr<dx::DirectInput> CreateDirectInputObject();
}  // namespace plat
