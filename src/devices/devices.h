// The program-lifetime DirectX objects and input devices, made by the start-up
// and released by the shutdown.
#pragma once

#include <memory>

#include "platform/dx.h"

struct Devices {
  std::shared_ptr<dx::DirectX7> dxRoot;
  std::shared_ptr<dx::DirectDraw> ddObject;
  std::shared_ptr<dx::DirectSound> dsObject;  // empty when InitDS failed: the game runs silent
  std::shared_ptr<dx::DirectInput> diObject;
  dx::SurfacePtr SurfPrimary;
  dx::SurfacePtr SurfBack;
  dx::InputDevicePtr keyDevice;
  dx::InputDevicePtr joyDevice;
  int16_t joyExists = 0;  // True (-1) once a pad is set up
};

extern Devices devices;
