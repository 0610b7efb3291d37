// The DirectInput object an instance uses: the platform's, except that its
// keyboard answers for the client's window only. SDL reports keys to a focused
// SDL window of this process, so a key counts as down only while the window
// whose id was given as hWnd has the keyboard focus; with hWnd 0 every key is up.
// A keyboard that keeps reporting in the background cannot be had on SDL.
#pragma once

#include <memory>

#include "platform/dx.h"

namespace brask {

std::shared_ptr<dx::DirectInput> WindowDirectInput(std::shared_ptr<dx::DirectInput> platform);

}  // namespace brask
