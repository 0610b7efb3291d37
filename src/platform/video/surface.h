// The one surface class behind dx::Surface: an SDL surface in the display's format
// whose pixels we own, seen through two SDL headers (one plain, one carrying the
// colour key) so that neither opaque nor keyed copies ever change SDL's blit setup.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dx.h"

struct SDL_Surface;

namespace plat {

class PlatSurface final : public dx::Surface {
 public:
  PlatSurface(int32_t width, int32_t height);  // display format, raw 0 everywhere
  ~PlatSurface() override;
  PlatSurface(const PlatSurface&) = delete;
  PlatSurface& operator=(const PlatSurface&) = delete;

  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  int32_t BltFast(int32_t x, int32_t y, const dx::SurfacePtr& src, const dx::Rect& rect, int32_t flags) override;
  int32_t BltColorFill(const dx::Rect& rect, uint32_t rawColour) override;
  void Flip(const dx::SurfacePtr& target, int32_t flags) override;
  dx::SurfacePtr GetAttachedSurface() override;
  void SetForeColor(int32_t bgr) override { fore_ = bgr; }
  void SetFont(const dx::Font& font) override { fontSize_ = font.Size; }
  void DrawText(int32_t x, int32_t y, std::string_view text, bool centred) override;
  int32_t TextWidth(std::string_view text) override;
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void DrawBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void DrawCircle(int32_t x, int32_t y, int32_t radius) override;
  void SetColorKey(int32_t flags, const dx::ColorKey& key) override;
  void Lock() override { locked_ = true; }
  uint32_t GetLockedPixel(int32_t x, int32_t y) override;
  void Unlock() override { locked_ = false; }

  // Makes this the primary surface with its one back buffer.
  void AttachBackBuffer(std::shared_ptr<PlatSurface> back) { back_ = std::move(back); }
  SDL_Surface* Sdl() const { return plain_; }
  int32_t Bpp() const { return bpp_; }
  // Raw pixel access, no bounds check (callers clip).
  uint32_t RawAt(int32_t x, int32_t y) const;
  void PutRaw(int32_t x, int32_t y, uint32_t raw);  // (the one pixel writer besides the copies)
  // Sets one pixel when it lies on the surface (the primitives clip this way).
  void Plot(int32_t x, int32_t y, uint32_t raw) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) PutRaw(x, y, raw);
  }
  uint32_t ForeRaw() const;
  // Takes every pixel of a surface of the same size and format (a decoded bitmap kept for later loads).
  void CopyPixelsFrom(const PlatSurface& other);

 private:
  void SetPixels(uint8_t* pixels);
  // Every change of the pixels or the key ends the row spans below, and first lets the
  // backend keep the frame it was shown from these pixels.
  void Touch() {
    spansValid_ = false;
    if (presented_) KeepPresented();
  }
  void KeepPresented();
  // Finds, for every row, the columns outside which each pixel shows the key.
  void FindKeySpans();

  int32_t width_, height_, bpp_;
  int32_t bytesPerPixel_, pitch_;
  uint8_t* pixels_ = nullptr;     // owned; swapped with the back buffer's by Flip
  SDL_Surface* plain_ = nullptr;  // no colour key: opaque copies, and every copy's destination
  SDL_Surface* keyed_ = nullptr;  // the same pixels with the colour key: keyed copies
  bool hasKey_ = false;
  uint32_t key_ = 0;
  int32_t fore_ = 0;
  int32_t fontSize_ = 9;
  bool locked_ = false;
  bool presented_ = false;  // the backend may still read these pixels as the frame shown last
  // Per row, [first, end) of the columns that may differ from the key (first == end: the whole
  // row is the key), so that a keyed copy passes over rows and margins it would leave alone.
  struct Span {
    int32_t first, end;
  };
  std::vector<Span> keySpans_;
  bool spansValid_ = false;
  std::shared_ptr<PlatSurface> back_;  // primary only
};

// Raw value that a 0xBBGGRR colour has at the display depth.
uint32_t RawOfBgr(int32_t bgr, int32_t bpp);
// The mask of the bits a raw pixel holds at a depth (24 bits of colour at 24 and 32).
uint32_t RawMask(int32_t bpp);

}  // namespace plat
