// The DirectInput object an instance uses: the platform's, except that its
// keyboard answers for the client's window, in the background: hWnd must be the
// id of an SDL window of this process (with 0 or another id every key is up), and
// where that window is on an X server the keys come from the server, whichever
// window has the focus. Elsewhere (another video driver) SDL reports keys only to
// a focused SDL window, so a key then counts as down only while that window has
// the keyboard focus.
#pragma once

#include <memory>

#include "platform/dx.h"

namespace brask {

std::shared_ptr<dx::DirectInput> WindowDirectInput(std::shared_ptr<dx::DirectInput> platform);

}  // namespace brask
