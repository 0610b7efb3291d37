// The start-up log: text printed into the window itself (not into the game's
// surfaces), shown after every print so that it grows on screen, until the game's
// first flip replaces it.
#include <SDL.h>

#include "platform/backend.h"
#include "platform/dx.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/text/text.h"

namespace plat {

namespace {
// The window's font at start-up is its default size.
constexpr int32_t kLogFontSize = 9;

struct StartupLog {
  SDL_Surface* canvas = nullptr;
  int32_t bpp = 0;
  int32_t x = 0, y = 0;
  int32_t colour = 0xFFFFFF;
  ~StartupLog() {
    if (!canvas) return;
    B().KeepShownFrame();
    SDL_FreeSurface(canvas);
  }
};
StartupLog startupLog;

// The canvas for a change: the backend may still be reading it as the frame last shown.
SDL_Surface* Canvas() {
  B().KeepShownFrame();
  const int32_t bpp = display().bpp ? display().bpp : 32;
  if (startupLog.canvas && startupLog.bpp != bpp) {
    SDL_FreeSurface(startupLog.canvas);
    startupLog.canvas = nullptr;
  }
  if (!startupLog.canvas) {
    if (display().bpp) {
      startupLog.canvas = NewDisplaySurface(640, 480);
    } else {
      startupLog.canvas = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888);
      if (!startupLog.canvas) throw dx::DxError(-1, std::string("cannot make the window canvas: ") + SDL_GetError());
      SDL_FillRect(startupLog.canvas, nullptr, 0);
    }
    startupLog.bpp = bpp;
  }
  return startupLog.canvas;
}

void Print(const std::string& text) {
  SDL_Surface* c = Canvas();
  startupLog.x += text::DrawOn(c, startupLog.bpp, startupLog.x, startupLog.y, text, kLogFontSize, startupLog.colour);
  B().Present(c);
}
}  // namespace

void SetXY(int32_t x, int32_t y) {
  startupLog.x = x;
  startupLog.y = y;
}

void PrintLine(const std::string& text) {
  Print(text);
  // The next line starts at the left, one line of the log below (the start-up sets y itself).
  startupLog.x = 0;
  startupLog.y += 15;
}

void PrintOn(const std::string& text) { Print(text); }

void SetLogColor(int32_t bgr) { startupLog.colour = bgr; }

void ClearLog() {
  if (startupLog.canvas) {
    B().KeepShownFrame();
    SDL_FillRect(startupLog.canvas, nullptr, 0);
  }
  startupLog.x = 0;
  startupLog.y = 0;
}

}  // namespace plat
