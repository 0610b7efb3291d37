// Whether a window manager looks after the real window's display.
#pragma once

struct SDL_Window;

namespace plat {

// True when a window manager runs on the window's display, or when that cannot be told
// (not X11): only a window manager carries out a full-screen request.
bool WindowManagerRuns(SDL_Window* window);

}  // namespace plat
