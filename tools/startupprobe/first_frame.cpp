// Preloaded into Varnel by varnel-startup-probe: wraps SDL's window presents and, at
// the first presented frame that shows the logo, writes the monotonic clock in
// nanoseconds (8 bytes) to the file descriptor named by VARNEL_FIRSTFRAME_FD. The
// start-up log only ever prints into the window's upper half; the logo is the first
// picture with lit pixels in the lower half. After that one report it only passes
// the calls on. With VARNEL_FIRSTFRAME_BMP set, the frame it found is saved there.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

bool reported = false;

bool LowerHalfLit(SDL_Window* window) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s || s->format->BytesPerPixel != 4) return false;
  const uint32_t rgb = s->format->Rmask | s->format->Gmask | s->format->Bmask;
  // One lit pixel in a hundred of the lower half: the logo's lettering alone is far more.
  int64_t lit = 0;
  for (int y = s->h / 2; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) lit += (row[x] & rgb) != 0;
  }
  return lit * 100 >= int64_t{s->w} * (s->h - s->h / 2);
}

void Report(SDL_Window* window) {
  reported = true;
  if (const char* bmp = std::getenv("VARNEL_FIRSTFRAME_BMP")) SDL_SaveBMP(SDL_GetWindowSurface(window), bmp);
  const char* fd = std::getenv("VARNEL_FIRSTFRAME_FD");
  if (!fd) return;
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  const int64_t ns = int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
  (void)!write(std::atoi(fd), &ns, sizeof ns);
}

}  // namespace

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  using Fn = int (*)(SDL_Window*);
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
  const bool logo = !reported && LowerHalfLit(window);
  const int result = real(window);
  if (logo) Report(window);
  return result;
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  using Fn = int (*)(SDL_Window*, const SDL_Rect*, int);
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
  const bool logo = !reported && LowerHalfLit(window);
  const int result = real(window, rects, count);
  if (logo) Report(window);
  return result;
}
