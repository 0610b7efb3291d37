// The keyed copy against SDL's own keyed blit as the reference: the same pictures
// (pixels drawn from a few values, the key among them) give the same destination,
// whatever the depth, width (whole vector runs and the pixels after them) and offsets.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/pixels/keyed_copy.h"

namespace {

// One pixel format to test and the four raw pixel values its pictures are made of. FillFrom picks
// among all four for source and destination alike, so about one source pixel in four is the key
// and must leave the destination as it was.
struct Depth {
  uint32_t format;
  uint32_t values[4];  // the first is the key
};

// Some values differ from their key by a single bit, such as 0xF81E beside 0xF81F, so a comparison
// that looks at only part of a pixel would show.
const Depth kDepths[] = {
    {SDL_PIXELFORMAT_INDEX8, {0x00, 0xD7, 0x01, 0x80}},
    {SDL_PIXELFORMAT_RGB565, {0xF81F, 0x0000, 0xF81E, 0x1F00}},
    {SDL_PIXELFORMAT_BGR24, {0x000000, 0x000001, 0x010000, 0xFFFFFF}},
    {SDL_PIXELFORMAT_RGB888, {0xFF00FF, 0xFE00FF, 0x00FF00, 0x000000}},
};

// Copies the first bytes of each 32-bit value, which are its low bytes on a little-endian machine.
void FillFrom(SDL_Surface* s, const uint32_t (&values)[4], std::mt19937& rng) {
  const int bytes = s->format->BytesPerPixel;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * bytes, &values[rng() % 4], bytes);
}

TEST(KeyedCopy, SameResultAsSdlsKeyedBlit) {
  // The fixed seed gives the same pictures in every run, so a failure can be repeated.
  std::mt19937 rng(7);
  SDL_Palette* palette = SDL_AllocPalette(256);
  for (const Depth& d : kDepths) {
    const int bits = SDL_BITSPERPIXEL(d.format);
    for (int w : {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 64, 70}) {
      SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, w + 5, 6, bits, d.format);
      SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, w + 9, 8, bits, d.format);
      SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, w + 9, 8, bits, d.format);
      ASSERT_TRUE(src && ours && theirs) << SDL_GetError();
      // With one palette on all three surfaces SDL has no colours to convert, and its blit moves
      // plain indices.
      if (bits == 8) {
        SDL_SetSurfacePalette(src, palette);
        SDL_SetSurfacePalette(ours, palette);
        SDL_SetSurfacePalette(theirs, palette);
      }
      FillFrom(src, d.values, rng);
      FillFrom(ours, d.values, rng);
      // Both destinations must start equal, or the pixels kept under the key would differ.
      std::memcpy(theirs->pixels, ours->pixels, static_cast<size_t>(ours->pitch) * ours->h);

      const int bytes = src->format->BytesPerPixel;
      // The rectangles stay inside their surfaces, so SDL clips nothing: width 7 gives dx 9, and 9
      // + 7 ends exactly at the right edge of 16.
      const int sx = w % 5, sy = 1, dx = 9 - w % 7, dy = 2, h = 5;
      SDL_SetColorKey(src, SDL_TRUE, d.values[0]);
      SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
      SDL_Rect from{sx, sy, w, h}, to{dx, dy, w, h};
      ASSERT_EQ(SDL_BlitSurface(src, &from, theirs, &to), 0);
      plat::KeyedCopy(static_cast<const uint8_t*>(src->pixels) + sy * src->pitch + sx * bytes, src->pitch,
                      static_cast<uint8_t*>(ours->pixels) + dy * ours->pitch + dx * bytes, ours->pitch, w, h, bytes,
                      d.values[0]);
      // Whole rows are compared, so a write outside the rectangle fails too; the padding up to the
      // pitch is left out.
      for (int y = 0; y < ours->h; ++y)
        ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(ours->pixels) + y * ours->pitch,
                              static_cast<uint8_t*>(theirs->pixels) + y * theirs->pitch,
                              static_cast<size_t>(ours->w) * bytes),
                  0)
            << SDL_GetPixelFormatName(d.format) << " width " << w << ": row " << y << " differs";
      SDL_FreeSurface(theirs);
      SDL_FreeSurface(ours);
      SDL_FreeSurface(src);
    }
  }
  SDL_FreePalette(palette);
}

}  // namespace
