// The real window's picture: where a frame lands (the largest whole factor, centred)
// and the copy that repeats each pixel into a square block inside a black letterbox.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "platform/pixels/frame_scale.h"

namespace {

struct Placement {
  int32_t windowW, windowH;
  int32_t scale, x, y;
};

TEST(PlaceFrame, LargestWholeFactorCentred) {
  const Placement cases[] = {
      {640, 480, 1, 0, 0},     {1280, 960, 2, 0, 0},     {1600, 1000, 2, 160, 20}, {1920, 1080, 2, 320, 60},
      {2560, 1440, 3, 320, 0}, {1279, 959, 1, 319, 239}, {800, 600, 1, 80, 60},    {3000, 960, 2, 860, 0},
      {600, 400, 1, -20, -40}, {1, 1, 1, -319, -239},
  };
  for (const Placement& c : cases) {
    const plat::FramePlacement at = plat::PlaceFrame(640, 480, c.windowW, c.windowH);
    EXPECT_EQ(at.scale, c.scale) << c.windowW << " x " << c.windowH;
    EXPECT_EQ(at.x, c.x) << c.windowW << " x " << c.windowH;
    EXPECT_EQ(at.y, c.y) << c.windowW << " x " << c.windowH;
  }
}

uint32_t Get(const SDL_Surface* s, int x, int y) {
  uint32_t v = 0;
  std::memcpy(&v, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  return v;
}

void Put(SDL_Surface* s, int x, int y, uint32_t v) {
  std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel, &v,
              s->format->BytesPerPixel);
}

struct Copy {
  uint32_t format;
  int32_t windowW, windowH;
  plat::FramePlacement at;
};

// A 7 x 5 frame of distinct pixels onto a window full of a stray value: each window
// pixel is the frame pixel its block belongs to, or black outside the picture.
TEST(ShowScaled, EveryPixelFromItsBlockAndBlackAround) {
  const Copy cases[] = {
      {SDL_PIXELFORMAT_RGB888, 7, 5, {1, 0, 0}},   {SDL_PIXELFORMAT_RGB888, 21, 15, {3, 0, 0}},
      {SDL_PIXELFORMAT_RGB888, 20, 13, {2, 3, 1}}, {SDL_PIXELFORMAT_RGB888, 5, 4, {1, -1, -1}},
      {SDL_PIXELFORMAT_RGB888, 9, 6, {3, -4, -2}}, {SDL_PIXELFORMAT_RGB888, 30, 20, {2, 25, 17}},
      {SDL_PIXELFORMAT_RGB888, 4, 4, {1, 10, 10}}, {SDL_PIXELFORMAT_RGB565, 19, 12, {2, 2, 1}},
      {SDL_PIXELFORMAT_RGB565, 6, 6, {1, 0, 1}},   {SDL_PIXELFORMAT_BGR24, 23, 17, {3, 1, 1}},
      {SDL_PIXELFORMAT_BGR24, 7, 5, {1, 0, 0}},
  };
  for (const Copy& c : cases) {
    const int bits = SDL_BITSPERPIXEL(c.format);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, bits, c.format);
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, c.windowW, c.windowH, bits, c.format);
    ASSERT_TRUE(frame && window) << SDL_GetError();
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) Put(frame, x, y, 0x10203u * (y * 7 + x + 1));
    for (int y = 0; y < c.windowH; ++y)
      for (int x = 0; x < c.windowW; ++x) Put(window, x, y, 0xABCDEFu);
    plat::ShowScaled(frame, window, c.at);
    const uint32_t black = SDL_MapRGB(window->format, 0, 0, 0);
    const uint32_t mask = bits >= 24 ? 0xFFFFFFu : 0xFFFFu;
    for (int y = 0; y < c.windowH; ++y)
      for (int x = 0; x < c.windowW; ++x) {
        const int fx = x - c.at.x, fy = y - c.at.y;
        const bool inside = fx >= 0 && fy >= 0 && fx < 7 * c.at.scale && fy < 5 * c.at.scale;
        const uint32_t expected = inside ? Get(frame, fx / c.at.scale, fy / c.at.scale) : black;
        ASSERT_EQ(Get(window, x, y) & mask, expected & mask)
            << SDL_GetPixelFormatName(c.format) << " window " << c.windowW << " x " << c.windowH << " scale "
            << c.at.scale << " at " << c.at.x << "," << c.at.y << ": pixel " << x << "," << y;
      }
    SDL_FreeSurface(window);
    SDL_FreeSurface(frame);
  }
}

}  // namespace
