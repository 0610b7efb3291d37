// The real window: full screen on the desktop, the 640 x 480 picture scaled by the
// largest whole factor that fits and letterboxed, Alt+Enter for a 2x window.
#pragma once

#include "platform/backend.h"

namespace plat {
// Installs the SDL backend for the process (video starts when the window is first needed);
// the window opens full screen, or as the 2x window when startWindowed.
void UseSdlBackend(bool startWindowed = false);
}  // namespace plat
