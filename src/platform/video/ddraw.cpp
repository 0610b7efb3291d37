// The DirectDraw object: the display mode, the primary pair and bitmap surfaces.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dx_factories.h"
#include "platform/files/decoded_files.h"
#include "platform/files/file_layer.h"
#include "platform/internal.h"
#include "platform/pixels/palette.h"
#include "platform/video/surface.h"

namespace plat {

namespace {
constexpr int32_t DDERR_INVALIDMODE = static_cast<int32_t>(0x88760078);
constexpr int32_t DDERR_NOTFOUND = static_cast<int32_t>(0x887600FF);

uint32_t SdlFormatOf(int32_t bpp) {
  switch (bpp) {
    case 8: return SDL_PIXELFORMAT_INDEX8;
    case 16: return SDL_PIXELFORMAT_RGB565;
    case 24: return SDL_PIXELFORMAT_BGR24;   // bytes B, G, R: the raw value 0xRRGGBB read little-endian
    default: return SDL_PIXELFORMAT_RGB888;  // 0x00RRGGBB
  }
}

// A damaged header can claim a bitmap of gigabytes, which the loader would allocate
// and clear before finding the pixels missing. No picture of the game comes near
// this side; a file that claims more is refused like one that cannot be read.
constexpr int32_t kMaxBitmapSide = 4096;

// False when the file's header claims a side beyond the limit; true otherwise (a file
// that is no bitmap at all is left for the loader to refuse). A header cut short reads
// as zeros past its end: the old 12-byte header needs only 22 bytes for its sides, and
// SDL makes the surface from a file of 25.
bool SizeWithinLimit(std::string_view file) {
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') return true;
  std::array<uint8_t, 26> header{};
  std::memcpy(header.data(), file.data(), std::min(file.size(), header.size()));
  auto u16 = [&](int at) { return int64_t(header[at] | header[at + 1] << 8); };
  auto s32 = [&](int at) { return int64_t(int32_t(uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16)); };
  const int64_t infoSize = s32(14);
  // The old 12-byte header holds 16-bit sides, every later one 32-bit (height negative when top-down).
  const int64_t w = infoSize == 12 ? u16(18) : s32(18);
  const int64_t h = infoSize == 12 ? u16(20) : s32(22);
  return w >= -kMaxBitmapSide && w <= kMaxBitmapSide && h >= -kMaxBitmapSide && h <= kMaxBitmapSide;
}

class DirectDrawObject final : public dx::DirectDraw {
 public:
  void SetCooperativeLevel(int32_t, int32_t) override {}

  void SetDisplayMode(int32_t width, int32_t height, int32_t bpp, int32_t, int32_t) override {
    if (width != 640 || height != 480)
      throw dx::DxError(DDERR_INVALIDMODE,
                        "display mode " + std::to_string(width) + " x " + std::to_string(height) + " is not supported");
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
      throw dx::DxError(DDERR_INVALIDMODE, "display mode 640 x 480 x " + std::to_string(bpp) + " is not supported");
    Display& d = display();
    if (bpp == 8 && !d.palette) {
      d.palette = SDL_AllocPalette(256);
      if (!d.palette) throw dx::DxError(DDERR_INVALIDMODE, std::string("cannot make the palette: ") + SDL_GetError());
      SDL_Color colours[256];
      const auto& p = pal::Palette();
      for (int i = 0; i < 256; ++i) colours[i] = SDL_Color{p[i].r, p[i].g, p[i].b, 255};
      SDL_SetPaletteColors(d.palette, colours, 0, 256);
    }
    d.bpp = bpp;
    d.sdlFormat = SdlFormatOf(bpp);
  }

  dx::SurfacePtr CreatePrimarySurface() override {
    auto primary = std::make_shared<PlatSurface>(640, 480);
    primary->AttachBackBuffer(std::make_shared<PlatSurface>(640, 480));
    return primary;
  }

  dx::SurfacePtr CreateSurfaceFromFile(const std::string& path, int32_t width, int32_t height) override {
    if (display().bpp == 0) throw dx::DxError(DDERR_INVALIDMODE, "no display mode has been set");
    const std::optional<std::string> file = Files().ReadFile(path);
    if (!file) throw dx::DxError(DDERR_NOTFOUND, "cannot read the bitmap " + path);
    if (!SizeWithinLimit(*file))
      throw dx::DxError(DDERR_NOTFOUND, "the bitmap " + path + " claims more than " + std::to_string(kMaxBitmapSide) +
                                            " pixels a side");
    const std::string kept =
        path + "|" + std::to_string(width) + "x" + std::to_string(height) + "|" + std::to_string(display().bpp);
    if (const auto it = decodedFiles().bitmaps.find(kept); it != decodedFiles().bitmaps.end()) {
      auto s = std::make_shared<PlatSurface>(width, height);
      s->CopyPixelsFrom(*it->second);
      return s;
    }
    SDL_Surface* loaded = SDL_LoadBMP_RW(MemoryReader(*file), 1);
    if (!loaded) throw dx::DxError(DDERR_NOTFOUND, "cannot read the bitmap " + path + ": " + SDL_GetError());
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) throw dx::DxError(DDERR_NOTFOUND, "cannot convert the bitmap " + path + ": " + SDL_GetError());
    std::shared_ptr<PlatSurface> s;
    try {
      s = std::make_shared<PlatSurface>(width, height);
    } catch (...) {
      SDL_FreeSurface(rgb);
      throw;
    }
    // A bitmap of another size fills the top-left of the surface; the rest stays raw 0.
    const int32_t w = std::min(width, rgb->w), h = std::min(height, rgb->h);
    const int32_t bpp = display().bpp;
    uint32_t lastArgb = 0, lastRaw = pal::RawValue(pal::Rgb{0, 0, 0}, bpp);
    for (int32_t y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch);
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t argb = row[x] & 0xFFFFFFu;
        // Our own exact mapping (SDL's 24-to-8-bit conversion is not the nearest colour).
        if (argb != lastArgb) {
          lastArgb = argb;
          lastRaw = pal::RawValue(pal::Rgb{uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb)}, bpp);
        }
        s->PutRaw(x, y, lastRaw);
      }
    }
    SDL_FreeSurface(rgb);
    if (decodedFiles().keep) {
      auto copy = std::make_shared<PlatSurface>(width, height);
      copy->CopyPixelsFrom(*s);
      decodedFiles().bitmaps.emplace(kept, std::move(copy));
    }
    return s;
  }

  int32_t BitsPerPixel() const override { return display().bpp; }
};
}  // namespace

Display::~Display() {
  if (palette) SDL_FreePalette(palette);  // surfaces still alive hold their own reference
}

Display& display() {
  static Display d;
  return d;
}

DecodedFiles& decodedFiles() {
  static DecodedFiles files;
  return files;
}

std::shared_ptr<dx::DirectDraw> CreateDirectDrawObject() { return std::make_shared<DirectDrawObject>(); }

}  // namespace plat
