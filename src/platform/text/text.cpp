#include "platform/text/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/internal.h"
#include "platform/pixels/palette.h"
#include "platform/text/text_face.h"

namespace plat::text {

namespace {

struct Glyph {
  int32_t width = 0, height = 0;  // of the mask: the inked part of the rendered line box
  int32_t advance = 0;
  int32_t offsetX = 0, offsetY = 0;  // where the mask starts relative to the pen and the text's top
  size_t mask = 0;                   // index of the first coverage byte in the pool
};

struct FontState {
  bool looked = false;
  std::string file, family, report;
  bool ok = false;
  std::unordered_map<int32_t, TTF_Font*> bySize;
  std::unordered_map<uint64_t, Glyph> glyphs;  // key: size, smooth, code point
  std::vector<uint8_t> pool;                   // coverage 0..255 of every cached glyph
  // The fonts live as long as the process; a normal exit (the tests') closes them.
  ~FontState() {
    for (auto& [size, f] : bySize)
      if (f) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
    if (looked) EndFaceLookup();
  }
};
FontState font;

void Find();

void LookUp() {
  if (font.looked) return;
  font.looked = true;
  Find();
  // Without a Japanese-capable face no text is drawn at all: say so once, and what to install.
  if (!font.ok) std::fprintf(stderr, "Varnel: no usable window font: %s\n", font.report.c_str());
}

void Find() {
  const FaceFound found = FindFace();
  font.file = found.file;
  font.family = found.family;
  font.report = found.report;
  if (!found.ok) return;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    font.report = std::string("SDL_ttf did not start: ") + TTF_GetError();
    return;
  }
  font.ok = true;
  font.report = font.family + " (" + font.file + ")";
}

TTF_Font* FontOfSize(int32_t size) {
  LookUp();
  if (!font.ok) return nullptr;
  if (size < 1) size = 1;
  if (size > 400) size = 400;
  auto it = font.bySize.find(size);
  if (it != font.bySize.end()) return it->second;
  TTF_Font* f = TTF_OpenFontDPI(font.file.c_str(), size, 96, 96);
  if (!f) std::fprintf(stderr, "Varnel: cannot open %s at %d pt: %s\n", font.file.c_str(), size, TTF_GetError());
  font.bySize.emplace(size, f);
  return f;
}

const Glyph* GlyphOf(int32_t size, bool smooth, uint32_t cp) {
  const uint64_t key = (uint64_t(uint32_t(size)) << 33) | (uint64_t(smooth) << 32) | cp;
  if (auto it = font.glyphs.find(key); it != font.glyphs.end()) return &it->second;
  TTF_Font* f = FontOfSize(size);
  if (!f) return nullptr;
  Glyph g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) g.advance = adv;
  SDL_Surface* r = smooth ? TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255})
                          : TTF_RenderGlyph32_Solid(f, cp, SDL_Color{255, 255, 255, 255});
  if (r) {
    // Blended gives ARGB with the coverage in alpha; solid gives 8-bit indices, 0 the background.
    SDL_Surface* c = (smooth ? r->format->BytesPerPixel == 4 : r->format->BytesPerPixel == 1)
                         ? r
                         : SDL_ConvertSurfaceFormat(r, smooth ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_INDEX8, 0);
    if (c) {
      SDL_LockSurface(c);
      auto coverage = [&](int x, int y) -> uint8_t {
        const uint8_t* row = static_cast<const uint8_t*>(c->pixels) + y * c->pitch;
        if (!smooth) return row[x] != 0 ? 255 : 0;
        uint32_t px;
        std::memcpy(&px, row + 4 * x, 4);
        uint8_t rr, gg, bb, aa;
        SDL_GetRGBA(px, c->format, &rr, &gg, &bb, &aa);
        return aa;
      };
      // Keep only the inked box of the rendered line box, so drawing touches no empty pixels.
      int x0 = c->w, y0 = c->h, x1 = -1, y1 = -1;
      for (int y = 0; y < c->h; ++y)
        for (int x = 0; x < c->w; ++x)
          if (coverage(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      if (x1 >= 0) {
        // A negative left bearing moves the rendered box's start left of the pen.
        g.offsetX = (minx < 0 ? minx : 0) + x0;
        g.offsetY = y0;
        g.width = x1 - x0 + 1;
        g.height = y1 - y0 + 1;
        g.mask = font.pool.size();
        font.pool.resize(font.pool.size() + static_cast<size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y)
          for (int x = 0; x < g.width; ++x)
            font.pool[g.mask + static_cast<size_t>(y) * g.width + x] = coverage(x0 + x, y0 + y);
      }
      SDL_UnlockSurface(c);
      if (c != r) SDL_FreeSurface(c);
    }
    SDL_FreeSurface(r);
  }
  return &font.glyphs.emplace(key, g).first->second;
}

// Decodes one UTF-8 code point; malformed bytes read as U+FFFD one byte at a time.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c >> 6) != 2) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += len;
  return cp;
}

// The pixels of each display format, written out so that composing text makes no call
// and takes no branch on the format per pixel. Load gives the 8-bit channels a pixel
// shows and Store writes channels back, as pal::FromRaw and pal::RawValue do.
struct Index8 {
  static constexpr int32_t kBytes = 1;
  static constexpr bool kSmooth = false;  // glyphs are bi-level in the exact palette colour
  static void StoreRaw(uint8_t* p, uint32_t raw) { p[0] = static_cast<uint8_t>(raw); }
  static void Load(const uint8_t*, uint32_t&, uint32_t&, uint32_t&) {}
  static void Store(uint8_t*, uint32_t, uint32_t, uint32_t) {}
};

struct Rgb565 {
  static constexpr int32_t kBytes = 2;
  static constexpr bool kSmooth = true;
  static void StoreRaw(uint8_t* p, uint32_t raw) {
    p[0] = static_cast<uint8_t>(raw);
    p[1] = static_cast<uint8_t>(raw >> 8);
  }
  static void Load(const uint8_t* p, uint32_t& r, uint32_t& g, uint32_t& b) {
    const uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8;
    r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    r = (r << 3) | (r >> 2), g = (g << 2) | (g >> 4), b = (b << 3) | (b >> 2);
  }
  static void Store(uint8_t* p, uint32_t r, uint32_t g, uint32_t b) {
    StoreRaw(p, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
  }
};

// 8-8-8 in three bytes, or in four with the fourth kept 0.
template <int32_t Bytes>
struct Rgb888 {
  static constexpr int32_t kBytes = Bytes;
  static constexpr bool kSmooth = true;
  static void StoreRaw(uint8_t* p, uint32_t raw) {
    p[0] = static_cast<uint8_t>(raw);
    p[1] = static_cast<uint8_t>(raw >> 8);
    p[2] = static_cast<uint8_t>(raw >> 16);
    if constexpr (Bytes == 4) p[3] = 0;
  }
  static void Load(const uint8_t* p, uint32_t& r, uint32_t& g, uint32_t& b) { r = p[2], g = p[1], b = p[0]; }
  static void Store(uint8_t* p, uint32_t r, uint32_t g, uint32_t b) { StoreRaw(p, r << 16 | g << 8 | b); }
};

uint32_t Blend(uint32_t under, uint32_t over, uint32_t a) { return (under * (255 - a) + over * a + 127) / 255; }

// Draws one glyph's mask with its top-left at (left, top), the part on the surface only.
template <class Format>
void PutGlyph(SDL_Surface* s, const Glyph& g, int64_t left, int64_t top, const pal::Rgb& fore, uint32_t foreRaw) {
  const int64_t gx0 = std::max<int64_t>(0, -left), gx1 = std::min<int64_t>(g.width, s->w - left);
  const int64_t gy0 = std::max<int64_t>(0, -top), gy1 = std::min<int64_t>(g.height, s->h - top);
  const uint8_t* mask = font.pool.data() + g.mask;
  for (int64_t gy = gy0; gy < gy1; ++gy) {
    uint8_t* row = static_cast<uint8_t*>(s->pixels) + (top + gy) * s->pitch + left * Format::kBytes;
    const uint8_t* coverage = mask + gy * g.width;
    for (int64_t gx = gx0; gx < gx1; ++gx) {
      const uint32_t a = coverage[gx];
      if (a == 0) continue;
      uint8_t* p = row + gx * Format::kBytes;
      if (!Format::kSmooth || a == 255) {
        Format::StoreRaw(p, foreRaw);
      } else {
        uint32_t r, gr, b;
        Format::Load(p, r, gr, b);
        Format::Store(p, Blend(r, fore.r, a), Blend(gr, fore.g, a), Blend(b, fore.b, a));
      }
    }
  }
}

template <class Format>
int32_t ComposeIn(SDL_Surface* s, int32_t x, int32_t y, std::string_view utf8, int32_t size, int32_t bgr) {
  const pal::Rgb fore = pal::FromBgr(bgr);
  const uint32_t foreRaw = pal::RawValue(fore, Format::kBytes == 1 ? 8 : Format::kBytes * 8);
  int64_t pen = x;
  for (size_t i = 0; i < utf8.size();) {
    const uint32_t cp = NextCodePoint(utf8, i);
    const Glyph* g = GlyphOf(size, Format::kSmooth, cp);
    if (!g) break;
    PutGlyph<Format>(s, *g, pen + g->offsetX, int64_t{y} + g->offsetY, fore, foreRaw);
    pen += g->advance;
  }
  return static_cast<int32_t>(pen - x);
}

int32_t Compose(SDL_Surface* s, int32_t bpp, int32_t x, int32_t y, std::string_view utf8, int32_t size, int32_t bgr) {
  switch (bpp) {
    case 8: return ComposeIn<Index8>(s, x, y, utf8, size, bgr);
    case 16: return ComposeIn<Rgb565>(s, x, y, utf8, size, bgr);
    case 24: return ComposeIn<Rgb888<3>>(s, x, y, utf8, size, bgr);
    default: return ComposeIn<Rgb888<4>>(s, x, y, utf8, size, bgr);
  }
}

}  // namespace

int32_t DrawOn(SDL_Surface* target, int32_t bpp, int32_t x, int32_t y, std::string_view utf8, int32_t size,
               int32_t bgr) {
  return Compose(target, bpp, x, y, utf8, size, bgr);
}

int32_t Width(std::string_view utf8, int32_t size) {
  int32_t w = 0;
  for (size_t i = 0; i < utf8.size();) {
    const Glyph* g = GlyphOf(size, false, NextCodePoint(utf8, i));
    if (!g) return w;
    w += g->advance;
  }
  return w;
}

bool Available() {
  LookUp();
  return font.ok;
}

}  // namespace plat::text

namespace plat {
std::string FontReport() {
  text::Available();
  return text::font.report;
}
}  // namespace plat
