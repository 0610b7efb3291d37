#include "platform/pixels/frame_scale.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace plat {

namespace {
// One destination row: `count` pixels of `bytes` bytes each, starting `first` scaled pixels
// into the frame's row, every source pixel repeated `scale` times.
template <int bytes>
void ExpandRow(const uint8_t* src, uint8_t* dst, int32_t first, int32_t count, int32_t scale) {
  const uint8_t* from = src + (first / scale) * bytes;
  uint8_t pixel[bytes];
  std::memcpy(pixel, from, bytes);
  for (int32_t i = 0, k = first % scale; i < count; ++i) {
    std::memcpy(dst + i * bytes, pixel, bytes);
    // The next source pixel is read only when one more block follows (none past the row's end).
    if (++k == scale && i + 1 < count) {
      k = 0;
      from += bytes;
      std::memcpy(pixel, from, bytes);
    }
  }
}

void ExpandRowOf(int32_t bytes, const uint8_t* src, uint8_t* dst, int32_t first, int32_t count, int32_t scale) {
  switch (bytes) {
    case 1: ExpandRow<1>(src, dst, first, count, scale); break;
    case 2: ExpandRow<2>(src, dst, first, count, scale); break;
    case 3: ExpandRow<3>(src, dst, first, count, scale); break;
    default: ExpandRow<4>(src, dst, first, count, scale); break;
  }
}
}  // namespace

FramePlacement PlaceFrame(int32_t frameW, int32_t frameH, int32_t windowW, int32_t windowH) {
  FramePlacement at;
  at.scale = std::max(1, std::min(windowW / frameW, windowH / frameH));
  at.x = (windowW - frameW * at.scale) / 2;
  at.y = (windowH - frameH * at.scale) / 2;
  return at;
}

namespace {
// The part of the scaled frame that lies on the window, in window pixels; empty when none does.
SDL_Rect OnWindow(const SDL_Surface* to, const FramePlacement& at, int32_t frameW, int32_t frameH) {
  const int32_t x0 = std::max(at.x, 0), y0 = std::max(at.y, 0);
  const int32_t x1 = std::min(at.x + frameW * at.scale, to->w), y1 = std::min(at.y + frameH * at.scale, to->h);
  if (x0 >= x1 || y0 >= y1) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

void FillLetterbox(SDL_Surface* to, const FramePlacement& at, int32_t frameW, int32_t frameH) {
  const uint32_t black = SDL_MapRGB(to->format, 0, 0, 0);
  const SDL_Rect p = OnWindow(to, at, frameW, frameH);
  if (p.w == 0) {
    SDL_FillRect(to, nullptr, black);
    return;
  }
  // The bands above, below, left and right of the picture.
  const SDL_Rect bands[4] = {{0, 0, to->w, p.y},
                             {0, p.y + p.h, to->w, to->h - p.y - p.h},
                             {0, p.y, p.x, p.h},
                             {p.x + p.w, p.y, to->w - p.x - p.w, p.h}};
  for (const SDL_Rect& b : bands)
    if (b.w > 0 && b.h > 0) SDL_FillRect(to, &b, black);
}

void ShowScaled(const SDL_Surface* from, SDL_Surface* to, const FramePlacement& at) {
  FillLetterbox(to, at, from->w, from->h);
  const SDL_Rect p = OnWindow(to, at, from->w, from->h);
  if (p.w == 0) return;
  const int32_t x0 = p.x, y0 = p.y, x1 = p.x + p.w, y1 = p.y + p.h;

  const int32_t bytes = to->format->BytesPerPixel;
  const auto* srcPixels = static_cast<const uint8_t*>(from->pixels);
  auto* dstPixels = static_cast<uint8_t*>(to->pixels);
  const size_t rowBytes = static_cast<size_t>(x1 - x0) * bytes;
  for (int32_t y = y0; y < y1; ++y) {
    uint8_t* dst = dstPixels + static_cast<ptrdiff_t>(y) * to->pitch + static_cast<ptrdiff_t>(x0) * bytes;
    // Every row after the first of a source row's block is a copy of the one above.
    if (y > y0 && (y - at.y) % at.scale != 0) {
      std::memcpy(dst, dst - to->pitch, rowBytes);
      continue;
    }
    const uint8_t* src = srcPixels + static_cast<ptrdiff_t>((y - at.y) / at.scale) * from->pitch;
    if (at.scale == 1)
      std::memcpy(dst, src + static_cast<ptrdiff_t>(x0 - at.x) * bytes, rowBytes);
    else
      ExpandRowOf(bytes, src, dst, x0 - at.x, x1 - x0, at.scale);
  }
}

namespace {
// A pixel of the page's picture: R, G, B and A in memory order, as one word.
uint32_t RgbaWord(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                            static_cast<uint8_t>(a)};
  uint32_t word;
  std::memcpy(&word, bytes, 4);
  return word;
}
}  // namespace

void ToRgba(const SDL_Surface* from, uint8_t* to) {
  const int bpp = from->format->BitsPerPixel, bytes = from->format->BytesPerPixel;
  // A table lookup or two a pixel, with the tables made here (256 entries each, against
  // 300 000 pixels). At 8 bits: the frame's own palette. At 16 bits (5, 6 and 5 bits of
  // red, green and blue, each widened with its high bits repeated in the low ones, as
  // pal::FromRaw does): every widened channel is an OR of a part that only the high byte
  // decides and a part that only the low byte does, green's too:
  // g << 2 | g >> 4 = (high & 7) << 5 | (low >> 5) << 2 | (high & 7) >> 1.
  uint32_t palette[256], high[256], low[256];
  if (bpp == 8) {
    const SDL_Palette* p = from->format->palette;
    for (int i = 0; i < 256; ++i)
      palette[i] =
          p && i < p->ncolors ? RgbaWord(p->colors[i].r, p->colors[i].g, p->colors[i].b, 255) : RgbaWord(0, 0, 0, 255);
  } else if (bytes == 2) {
    for (uint32_t i = 0; i < 256; ++i) {
      const uint32_t r = i >> 3, b = i & 31;
      high[i] = RgbaWord(r << 3 | r >> 2, (i & 7) << 5 | (i & 7) >> 1, 0, 0);
      low[i] = RgbaWord(0, (i >> 5) << 2, b << 3 | b >> 2, 255);
    }
  }
  for (int32_t y = 0; y < from->h; ++y) {
    const uint8_t* src = static_cast<const uint8_t*>(from->pixels) + y * from->pitch;
    uint8_t* dst = to + static_cast<size_t>(y) * from->w * 4;
    // A pixel's bytes are in little-endian order: at 24 and 32 bits blue, green, red.
    if (bpp == 8) {
      for (int32_t x = 0; x < from->w; ++x) std::memcpy(dst + 4 * x, &palette[src[x]], 4);
    } else if (bytes == 2) {
      for (int32_t x = 0; x < from->w; ++x) {
        const uint32_t word = high[src[2 * x + 1]] | low[src[2 * x]];
        std::memcpy(dst + 4 * x, &word, 4);
      }
    } else {
      for (int32_t x = 0; x < from->w; ++x, src += bytes) {
        const uint8_t rgba[4] = {src[2], src[1], src[0], 255};
        std::memcpy(dst + 4 * x, rgba, 4);
      }
    }
  }
}

}  // namespace plat
