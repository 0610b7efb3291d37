// The real window's picture: where a frame lands (the largest whole factor, centred)
// and the copy that repeats each pixel into a square block inside a black letterbox.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/pixels/frame_scale.h"
#include "platform/pixels/palette.h"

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

// The page's picture: each depth's pixels come out as the same bytes R, G, B, A as SDL's own
// conversion gives them, with every channel told apart (a swapped pair shows at once). At
// 16 bits the colours are the program's own (pal::FromRaw, which repeats a channel's high
// bits in its low ones, as the harness's shots do), which SDL's blit does not give there.
TEST(ToRgba, MatchesSdlAtEveryDepth) {
  const struct {
    int bpp;
    Uint32 format;
  } depths[] = {{8, SDL_PIXELFORMAT_INDEX8},
                {16, SDL_PIXELFORMAT_RGB565},
                {24, SDL_PIXELFORMAT_BGR24},
                {32, SDL_PIXELFORMAT_RGB888}};
  for (const auto& d : depths) {
    // 7 x 3: an odd width, so that a row's pitch is longer than its pixels at 8 and 24 bits.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 7, 3, d.bpp, d.format);
    ASSERT_NE(s, nullptr);
    if (s->format->palette) {
      SDL_Color colors[256];
      for (int i = 0; i < 256; ++i)
        colors[i] = {static_cast<Uint8>(i), static_cast<Uint8>(255 - i), static_cast<Uint8>(i * 7), 255};
      SDL_SetPaletteColors(s->format->palette, colors, 0, 256);
    }
    for (int y = 0; y < s->h; ++y)
      for (int i = 0; i < s->w * s->format->BytesPerPixel; ++i)
        static_cast<Uint8*>(s->pixels)[y * s->pitch + i] = static_cast<Uint8>(y * 71 + i * 37 + 5);
    SDL_Surface* expected = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(expected, nullptr);
    if (d.bpp == 16)
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) {
          const Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 2;
          const pal::Rgb c = pal::FromRaw(p[0] | p[1] << 8, 16);
          Uint8* e = static_cast<Uint8*>(expected->pixels) + y * expected->pitch + x * 4;
          e[0] = c.r, e[1] = c.g, e[2] = c.b, e[3] = 255;
        }
    std::vector<uint8_t> got(7 * 3 * 4, 0);
    plat::ToRgba(s, got.data());
    for (int y = 0; y < 3; ++y)
      EXPECT_EQ(std::memcmp(got.data() + y * 28, static_cast<Uint8*>(expected->pixels) + y * expected->pitch, 28), 0)
          << d.bpp << " bits, row " << y;
    SDL_FreeSurface(expected);
    SDL_FreeSurface(s);
  }
}

// Every one of the 65 536 pixels a 16-bit frame can hold comes out as pal::FromRaw's colour.
TEST(ToRgba, EverySixteenBitPixelIsTheProgramsColour) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 16, SDL_PIXELFORMAT_RGB565);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 2;
      p[0] = static_cast<Uint8>(x);  // the low byte first, as the frame stores its pixels
      p[1] = static_cast<Uint8>(y);
    }
  std::vector<uint8_t> got(256 * 256 * 4, 0);
  plat::ToRgba(s, got.data());
  int wrong = 0;
  for (uint32_t raw = 0; raw < 65536; ++raw) {
    const pal::Rgb c = pal::FromRaw(raw, 16);
    const uint8_t* g = got.data() + ((raw >> 8) * 256 + (raw & 0xFF)) * 4;
    if (g[0] != c.r || g[1] != c.g || g[2] != c.b || g[3] != 255) {
      if (++wrong <= 5) ADD_FAILURE() << "pixel " << raw << ": " << int(g[0]) << " " << int(g[1]) << " " << int(g[2]);
    }
  }
  EXPECT_EQ(wrong, 0);
  SDL_FreeSurface(s);
}
