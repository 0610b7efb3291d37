/*
 * Keeps each surface's pixels in one buffer seen through two SDL headers, and copies, fills, flips
 * and reads them. Whatever changes the pixels or the key calls Touch() first, which drops the
 * cached key spans and, if the frame shown last still lies in this buffer, has the backend keep
 * it. Copies between surfaces of one depth run through loops here, the rest through SDL. A display
 * mode must be set before any surface is made. Copies and fills report refusals as result codes,
 * while construction, flips and locked reads throw.
 */
#include "platform/video/surface.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/pixels/keyed_copy.h"
#include "platform/pixels/palette.h"
#include "platform/replay/replay.h"
#include "platform/text/text.h"

namespace plat {

namespace {
// Result codes and error numbers of our own for the refusals DirectDraw gives names to.
constexpr int32_t DDERR_NOCOLORKEY = static_cast<int32_t>(0x887600D7);
constexpr int32_t DDERR_NOTFLIPPABLE = static_cast<int32_t>(0x887601A4);
constexpr int32_t DDERR_NOTLOCKED = static_cast<int32_t>(0x887602E6);
constexpr int32_t DDERR_INVALIDOBJECT = static_cast<int32_t>(0x88760082);

// The header only borrows the pixels: SDL_FreeSurface on it leaves them alone, so the caller frees
// the buffer itself. The format comes from the current display mode, so bpp must be that mode's
// depth.
SDL_Surface* Header(uint8_t* pixels, int32_t w, int32_t h, int32_t bpp, int32_t pitch) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, bpp, pitch, display().sdlFormat);
  if (!s) throw dx::DxError(DDERR_INVALIDOBJECT, std::string("cannot create a surface: ") + SDL_GetError());
  if (bpp == 8) SDL_SetSurfacePalette(s, display().palette);
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  return s;
}
}  // namespace

// At 16 bits this gives (1 << 16) - 1 = 0xFFFF. Depth 32 has to take the first branch, since
// shifting a 32-bit value by 32 is undefined.
uint32_t RawMask(int32_t bpp) { return bpp >= 24 ? 0xFFFFFFu : (1u << bpp) - 1u; }

uint32_t RawOfBgr(int32_t bgr, int32_t bpp) { return pal::RawValue(pal::FromBgr(bgr), bpp); }

// Unlike Header, SDL allocates and owns these pixels; the caller releases both with one
// SDL_FreeSurface.
SDL_Surface* NewDisplaySurface(int32_t width, int32_t height) {
  if (display().bpp == 0) throw dx::DxError(DDERR_INVALIDOBJECT, "no display mode has been set");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, display().bpp, display().sdlFormat);
  if (!s) throw dx::DxError(DDERR_INVALIDOBJECT, std::string("cannot create a surface: ") + SDL_GetError());
  if (display().bpp == 8) SDL_SetSurfacePalette(s, display().palette);
  SDL_FillRect(s, nullptr, 0);
  return s;
}

// The depth is read once and kept, so a later mode change leaves this surface in its old format;
// BltFast compares the depths for that reason.
PlatSurface::PlatSurface(int32_t width, int32_t height) : width_(width), height_(height), bpp_(display().bpp) {
  if (bpp_ == 0) throw dx::DxError(DDERR_INVALIDOBJECT, "no display mode has been set");
  // The limit also keeps the pitch arithmetic small: 16384 pixels of 4 bytes make 65536 bytes a
  // row.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    throw dx::DxError(dx::DDERR_INVALIDPARAMS, "invalid surface size");
  bytesPerPixel_ = bpp_ / 8;
  // Rows are rounded up to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, and (15 + 3)
  // & ~3 gives 16.
  pitch_ = (width * bytesPerPixel_ + 3) & ~3;
  pixels_ = new uint8_t[static_cast<size_t>(pitch_) * height]();
  try {
    plain_ = Header(pixels_, width, height, bpp_, pitch_);
    keyed_ = Header(pixels_, width, height, bpp_, pitch_);
  } catch (...) {
    // The destructor does not run for a constructor that throws, so what was made so far is
    // released here.
    if (plain_) SDL_FreeSurface(plain_);
    delete[] pixels_;
    throw;
  }
}

PlatSurface::~PlatSurface() {
  // This must precede the delete, as the backend may still be reading these pixels.
  if (presented_) KeepPresented();
  SDL_FreeSurface(keyed_);
  SDL_FreeSurface(plain_);
  delete[] pixels_;
}

void PlatSurface::KeepPresented() {
  presented_ = false;
  B().KeepShownFrame();
}

// Both headers have to follow the buffer, or blits would go on using the old one. The old buffer
// is not freed: Flip hands it to the other surface.
void PlatSurface::SetPixels(uint8_t* pixels) {
  Touch();
  pixels_ = pixels;
  plain_->pixels = pixels;
  keyed_->pixels = pixels;
}

uint32_t PlatSurface::RawAt(int32_t x, int32_t y) const {
  const uint8_t* p = pixels_ + static_cast<ptrdiff_t>(y) * pitch_ + x * bytesPerPixel_;
  switch (bytesPerPixel_) {
    case 1: return p[0];
    case 2: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case 3: return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
    default: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v & 0xFFFFFFu;
    }
  }
}

void PlatSurface::PutRaw(int32_t x, int32_t y, uint32_t raw) {
  Touch();
  uint8_t* p = pixels_ + static_cast<ptrdiff_t>(y) * pitch_ + x * bytesPerPixel_;
  switch (bytesPerPixel_) {
    case 1: p[0] = static_cast<uint8_t>(raw); break;
    case 2: {
      uint16_t v = static_cast<uint16_t>(raw);
      std::memcpy(p, &v, 2);
      break;
    }
    case 3:
      p[0] = static_cast<uint8_t>(raw);
      p[1] = static_cast<uint8_t>(raw >> 8);
      p[2] = static_cast<uint8_t>(raw >> 16);
      break;
    default: {
      // The unused top byte is written as 0, which lets the keyed copy compare whole pixels with a
      // key masked to 24 bits.
      uint32_t v = raw & 0xFFFFFFu;
      std::memcpy(p, &v, 4);
      break;
    }
  }
}

uint32_t PlatSurface::ForeRaw() const { return RawOfBgr(fore_, bpp_); }

void PlatSurface::CopyPixelsFrom(const PlatSurface& other) {
  if (other.width_ != width_ || other.height_ != height_ || other.bpp_ != bpp_)
    throw dx::DxError(dx::DDERR_INVALIDPARAMS, "the surfaces differ in size or format");
  Touch();
  // Equal width and depth mean equal pitch, so one block covers all rows with their padding. The
  // key, font and fore colour are not taken over.
  std::memcpy(pixels_, other.pixels_, static_cast<size_t>(pitch_) * height_);
}

int32_t PlatSurface::BltFast(int32_t x, int32_t y, const dx::SurfacePtr& src, const dx::Rect& rect, int32_t flags) {
  if (!src) return dx::DDERR_NOSOURCE;
  auto* s = static_cast<PlatSurface*>(src.get());  // every surface of the program is a PlatSurface
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return dx::DDERR_INVALIDRECT;
  if (rect.Left < 0 || rect.Top < 0 || rect.Right > s->width_ || rect.Bottom > s->height_) return dx::DDERR_INVALIDRECT;
  const int32_t w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;  // both within the source: no overflow
  // Nothing is clipped here, only refused. Subtracting w avoids overflow in x + w: 32 columns fit
  // a 640 wide surface up to x = 608.
  if (x < 0 || y < 0 || x > width_ - w || y > height_ - h) return dx::DDERR_INVALIDPARAMS;
  const bool keyed = (flags & dx::DDBLTFAST_SRCCOLORKEY) != 0;
  if (keyed && !s->hasKey_) return DDERR_NOCOLORKEY;
  Touch();
  if (keyed && s != this && s->bpp_ == bpp_) {
    // SDL's keyed copy goes pixel by pixel; ours does the same copy many pixels at a time, and
    // only between the first and the last pixel of each row that is not the key.
    if (!s->spansValid_) s->FindKeySpans();
    for (int32_t row = 0; row < h; ++row) {
      const Span& span = s->keySpans_[rect.Top + row];
      // Spans are in source columns. With rect 10..42 and a span of 14..30, 16 pixels are copied,
      // starting at x + 4 in the destination.
      const int32_t first = std::max(span.first, rect.Left), end = std::min(span.end, rect.Right);
      if (first >= end) continue;
      KeyedCopy(s->pixels_ + static_cast<ptrdiff_t>(rect.Top + row) * s->pitch_ + first * bytesPerPixel_, s->pitch_,
                pixels_ + static_cast<ptrdiff_t>(y + row) * pitch_ + (x + first - rect.Left) * bytesPerPixel_, pitch_,
                end - first, 1, bytesPerPixel_, s->key_);
    }
    return dx::DD_OK;
  }
  if (!keyed && s->bpp_ == bpp_) {
    // The same format (and at 8 bits the one palette) on both sides: the rows as they are.
    // SDL's own copy writes past the cache, which the sprites drawn next then pay for.
    const size_t bytes = static_cast<size_t>(w) * bytesPerPixel_;
    for (int32_t row = 0; row < h; ++row) {
      const uint8_t* from =
          s->pixels_ + static_cast<ptrdiff_t>(rect.Top + row) * s->pitch_ + rect.Left * bytesPerPixel_;
      uint8_t* to = pixels_ + static_cast<ptrdiff_t>(y + row) * pitch_ + x * bytesPerPixel_;
      if (s == this)
        std::memmove(to, from, bytes);  // within one surface the rows may overlap
      else
        std::memcpy(to, from, bytes);
    }
    return dx::DD_OK;
  }
  // What arrives here is a keyed copy within one surface, or a copy between different depths,
  // which SDL converts.
  SDL_Rect from{rect.Left, rect.Top, w, h};
  SDL_Rect to{x, y, w, h};
  // Everything is checked above, so the lower blit (no second clip) does the copy.
  SDL_LowerBlit(keyed ? s->keyed_ : s->plain_, &from, plain_, &to);
  return dx::DD_OK;
}

// Each row is trimmed from both ends only, so key pixels in the middle stay inside the span for
// KeyedCopy to skip. For key, key, 5, key, 7, key the span is 2..5. A row that is all key ends as
// {width_, width_}, which is empty.
void PlatSurface::FindKeySpans() {
  keySpans_.resize(static_cast<size_t>(height_));  // sized once: a surface keeps its size
  // All the pixel's bytes count, as in the keyed copy itself.
  auto isKey = [this](int32_t x, int32_t y) {
    // Starting from zero matters: a pixel narrower than 4 bytes fills only part of v.
    uint32_t v = 0;
    std::memcpy(&v, pixels_ + static_cast<ptrdiff_t>(y) * pitch_ + x * bytesPerPixel_, bytesPerPixel_);
    return v == key_;
  };
  for (int32_t y = 0; y < height_; ++y) {
    int32_t first = 0, end = width_;
    while (first < end && isKey(first, y)) ++first;
    while (end > first && isKey(end - 1, y)) --end;
    keySpans_[y] = Span{first, end};
  }
  spansValid_ = true;
}

// Unlike BltFast this clips: -10..20 fills 0..20, and a rectangle wholly outside succeeds without
// drawing. Only an empty or reversed one is refused.
int32_t PlatSurface::BltColorFill(const dx::Rect& rect, uint32_t rawColour) {
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return dx::DDERR_INVALIDRECT;
  Touch();
  int32_t l = std::max(rect.Left, 0), t = std::max(rect.Top, 0);
  int32_t r = std::min(rect.Right, width_), b = std::min(rect.Bottom, height_);
  if (l >= r || t >= b) return dx::DD_OK;
  // One row by pixel, the others copied from it (SDL's own fill is slow on 8-bit surfaces).
  const uint32_t raw = rawColour & RawMask(bpp_);
  for (int32_t x = l; x < r; ++x) PutRaw(x, t, raw);
  const uint8_t* first = pixels_ + static_cast<ptrdiff_t>(t) * pitch_ + l * bytesPerPixel_;
  const size_t bytes = static_cast<size_t>(r - l) * bytesPerPixel_;
  for (int32_t y = t + 1; y < b; ++y)
    std::memcpy(pixels_ + static_cast<ptrdiff_t>(y) * pitch_ + l * bytesPerPixel_, first, bytes);
  return dx::DD_OK;
}

void PlatSurface::Flip(const dx::SurfacePtr&, int32_t) {
  if (!back_) throw dx::DxError(DDERR_NOTFLIPPABLE, "the surface cannot be flipped");
  // The frame shown so far gives way to this one without being kept.
  presented_ = false;
  uint8_t* front = pixels_;
  // The surfaces trade buffers, not identities, so a pointer from GetAttachedSurface stays the
  // back buffer after any number of flips. Clearing presented_ beforehand stops Touch() from
  // keeping a frame that is about to be replaced.
  SetPixels(back_->pixels_);
  back_->SetPixels(front);
  ++display().flips;
  B().Present(plain_);
  // Set only after the swap; from here the first change to this surface makes the backend keep the
  // frame.
  presented_ = true;
  replay::Flipped();
}

dx::SurfacePtr PlatSurface::GetAttachedSurface() {
  if (!back_) throw dx::DxError(DDERR_NOTFLIPPABLE, "the surface has no back buffer");
  return back_;
}

void PlatSurface::DrawText(int32_t x, int32_t y, std::string_view text, bool) {
  // DrawOn receives just the SDL surface and cannot call Touch() itself.
  Touch();
  text::DrawOn(Sdl(), Bpp(), x, y, text, fontSize_, fore_);
}

int32_t PlatSurface::TextWidth(std::string_view text) { return text::Width(text, fontSize_); }

void PlatSurface::SetColorKey(int32_t, const dx::ColorKey& key) {
  // The spans depend on the key as much as on the pixels, so a new key ends them too.
  Touch();
  hasKey_ = true;
  // Only the low end of the key range is used, cut to the depth: 0x1F81F at 16 bits becomes
  // 0xF81F.
  key_ = key.low & RawMask(bpp_);
  SDL_SetColorKey(keyed_, SDL_TRUE, key_);
}

uint32_t PlatSurface::GetLockedPixel(int32_t x, int32_t y) {
  if (!locked_) throw dx::DxError(DDERR_NOTLOCKED, "the surface is not locked");
  // RawAt does no bounds check, so it is done here.
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw dx::DxError(dx::DDERR_INVALIDPARAMS, "pixel outside the surface");
  return RawAt(x, y);
}

}  // namespace plat
