// Constructors of the service objects that the root object hands out.
#pragma once

#include <memory>

#include "platform/dx.h"

namespace plat {
std::shared_ptr<dx::DirectDraw> CreateDirectDrawObject();
// Opens the audio output through the backend; without a device the object still exists but is silent.
std::shared_ptr<dx::DirectSound> CreateDirectSoundObject();
std::shared_ptr<dx::DirectInput> CreateDirectInputObject();
}  // namespace plat
