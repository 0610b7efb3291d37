// Showing a frame in the real window: the back buffer converted to the window's
// format (8 and 16 bits to 32, as SDL_BlitSurface does it in Present), and the
// letterboxed copy into the window's pixels at 1x and 2x; and a web page's RGBA picture.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_main.h"
#include "platform/pixels/frame_scale.h"

namespace {

uint32_t SdlFormat(int bpp) {
  return bpp == 8 ? SDL_PIXELFORMAT_INDEX8 : bpp == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
}

// A 640 x 480 frame of the depth with varied pixels (a gradient, so no blitter can shortcut it).
SDL_Surface* Frame(int bpp, SDL_Palette* palette) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, bpp, SdlFormat(bpp));
  if (bpp == 8) SDL_SetSurfacePalette(s, palette);
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint32_t v = static_cast<uint32_t>(x * 7 + y * 13);
      std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * (bpp / 8), &v, bpp / 8);
    }
  return s;
}

SDL_Palette* Grey() {
  SDL_Palette* p = SDL_AllocPalette(256);
  SDL_Color colours[256];
  for (int k = 0; k < 256; ++k) colours[k] = {uint8_t(k), uint8_t(k), uint8_t(255 - k), 255};
  SDL_SetPaletteColors(p, colours, 0, 256);
  return p;
}

void ConvertFrame(benchmark::State& state) {
  const int bpp = static_cast<int>(state.range(0));
  SDL_Palette* palette = Grey();
  SDL_Surface* frame = Frame(bpp, palette);
  SDL_Surface* staging = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888);
  for (auto _ : state) {
    benchmark::DoNotOptimize(SDL_BlitSurface(frame, nullptr, staging, nullptr));
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(staging);
  SDL_FreeSurface(frame);
  SDL_FreePalette(palette);
}

// A web page's picture: the frame of each depth as RGBA.
void FrameToRgba(benchmark::State& state) {
  const int bpp = static_cast<int>(state.range(0));
  SDL_Palette* palette = Grey();
  SDL_Surface* frame = Frame(bpp, palette);
  std::vector<uint8_t> picture(640 * 480 * 4);
  for (auto _ : state) {
    plat::ToRgba(frame, picture.data());
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(frame);
  SDL_FreePalette(palette);
}

void ShowScaledFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  SDL_Surface* staging = Frame(32, nullptr);
  SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  const plat::FramePlacement at = plat::PlaceFrame(640, 480, w, h);
  for (auto _ : state) {
    plat::ShowScaled(staging, window, at);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(window);
  SDL_FreeSurface(staging);
}

}  // namespace

BENCHMARK(ConvertFrame)->Arg(8)->Arg(16)->Arg(32);
BENCHMARK(FrameToRgba)->Arg(8)->Arg(16)->Arg(32);
BENCHMARK(ShowScaledFrame)->Args({640, 480})->Args({1920, 1080})->Args({1600, 1000});
VARNEL_BENCHMARK_MAIN();
